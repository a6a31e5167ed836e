# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix: GCC with
# POSIX threads, which std::thread and std::mutex need). scripts/windows passes it as
# CMAKE_TOOLCHAIN_FILE together with SFML's MinGW prefix in CMAKE_PREFIX_PATH.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VQ_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VQ_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VQ_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VQ_MINGW_TRIPLE}-windres)

# Packages and libraries come from the MinGW sysroot and the prefixes given on the command line
# (SFML, googletest), never from the Linux system; programs (ccache, doxygen) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${VQ_MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: libstdc++, libgcc and winpthreads are linked in, so a program imports
# only Windows' own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs run under Wine; scripts/windows-test sets WINEPREFIX to a prefix in the build folder.
find_program(VQ_WINE wine)
if(VQ_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VQ_WINE})
endif()

# scripts/windows-sfml3 builds SFML as static libraries, which SFML's package finds only when
# asked for them.
set(SFML_STATIC_LIBRARIES ON)
