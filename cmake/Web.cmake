# The web build: Emscripten compiles the engine, the game and the pure tools to WebAssembly
# (scripts/web runs it through emcmake). The engine's <Name>Web.cpp sources and their
# <Name>Web.js halves stand in for SFML: a canvas, the page's key and mouse events, Web Audio, and
# the player's files kept in the browser's storage.
set(VQ_SFML_MAJOR 0)
set(VQ_SFML_LIBRARIES "")

# ObjectCollection::at's out-of-range error must reach its catch; Emscripten leaves exceptions
# off unless asked. Its WebAssembly exceptions do not mix with Asyncify in this Emscripten, so
# they are the JavaScript kind.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The page's programs are built into this folder, beside the page itself (scripts/web makes it
# build/web).
set(VQ_WEB_PAGE_DIR "${CMAKE_BINARY_DIR}/page" CACHE PATH "Folder of the web page: index.html, the program and its data")
# The sounds and the icon come from programs that need the desktop's SFML, so a desktop build of
# this project (scripts/web makes one) lends them.
set(VQ_WEB_HOST_BUILD "" CACHE PATH "A desktop build folder of this project with the synthesized sounds and icons")

# Programs run under Node.js by the build and the tests (the map tool): Node 20 has a fetch that
# this Emscripten's loader mistakes for a browser's, so the WebAssembly is read from the file.
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-experimental-fetch)

# How long a frame's call stack may be when the loop sleeps: the loop, the self-test's fixtures
# and a save waiting for another tab all sleep deep inside the game.
set(VQ_WEB_ASYNC_STACK 65536)

# Link options for a program that runs in a web page. The loop sleeps between frames, and a save
# waits for another tab's turn: Asyncify lets the page run meanwhile.
function(vq_web_program target)
    target_link_options(${target} PRIVATE
        -sENVIRONMENT=web
        -sASYNCIFY
        -sASYNCIFY_STACK_SIZE=${VQ_WEB_ASYNC_STACK}
        -sALLOW_MEMORY_GROWTH=1
        -sEXIT_RUNTIME=1
        -sFORCE_FILESYSTEM=1
        "SHELL:-s EXPORTED_RUNTIME_METHODS=[FS,callMain]"
        "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/cmake/web/velquon-pre.js")
    get_property(scripts GLOBAL PROPERTY VQ_WEB_SCRIPTS)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${scripts}
                 "${PROJECT_SOURCE_DIR}/cmake/web/velquon-pre.js")
endfunction()

# Link options for a program run under Node.js: it reads and writes the real files.
function(vq_node_program target)
    target_link_options(${target} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                                          -sEXIT_RUNTIME=1)
endfunction()
