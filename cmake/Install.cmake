# What `cmake --install` puts where, in two components:
#   game   - the program, its launcher, resources, desktop entry, icon, manual page and package
#            documents: everything the Debian package holds;
#   engine - the engine's headers, static libraries and CMake package, for games built on it.
# A web build (cmake/Web.cmake) installs its engine component only: the same headers, and the
# WebAssembly libraries, the engine's scripts and their CMake package beside the desktop's.
include_guard(GLOBAL)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# ---- The engine's headers, and the fonts games are built with --------------------------------
set(VQ_INCLUDE_DIR "${CMAKE_INSTALL_INCLUDEDIR}/velquon")
# One package: velquon::engine brings the folder libraries it stands on (velquon::core up to
# velquon::loop, named as in engine/CMakeLists.txt).
set(VQ_ENGINE_MODULES vq_core vq_events vq_display vq_resources vq_input vq_world vq_loop)
# Headers keep their engine/... paths. What sits in a module's detail/ folder (the SFML adapters,
# the native display connection, the sprite file reader) is the engine's own business: no public
# header includes it, and it is never installed.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/engine/" DESTINATION "${VQ_INCLUDE_DIR}/engine"
        COMPONENT engine
        FILES_MATCHING PATTERN "*.hpp"
        PATTERN "detail" EXCLUDE)
# The font the package names for games (velquon_DEFAULT_FONT), and that a web page carries; the
# -dev package depends on its Debian package, fonts-dejavu-core.
set(VQ_DEFAULT_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"
    CACHE FILEPATH "TrueType font the installed CMake package names as velquon_DEFAULT_FONT")

# ---- The web engine --------------------------------------------------------------------------
if(EMSCRIPTEN)
    set(VQ_WEB_CMAKE_PACKAGE_DIR "${VQ_WEB_LIBDIR}/cmake/velquon")
    install(TARGETS vq_engine ${VQ_ENGINE_MODULES} EXPORT velquonTargets
            ARCHIVE DESTINATION "${VQ_WEB_LIBDIR}" COMPONENT engine
            INCLUDES DESTINATION "${VQ_INCLUDE_DIR}")
    install(EXPORT velquonTargets NAMESPACE velquon:: DESTINATION "${VQ_WEB_CMAKE_PACKAGE_DIR}"
            COMPONENT engine)
    # The JavaScript halves of the engine's web sources go into every program that links the
    # engine, from where the exported targets name them (VQ_WEB_SCRIPT_INSTALL_DIR). They live in
    # detail/ folders, but unlike the headers there they are part of the link.
    get_property(scripts GLOBAL PROPERTY VQ_WEB_SCRIPTS)
    foreach(script IN LISTS scripts)
        file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}/engine" "${script}")
        get_filename_component(folder "${relative}" DIRECTORY)
        install(FILES "${script}" DESTINATION "${VQ_WEB_LIBDIR}/velquon/${folder}"
                COMPONENT engine)
    endforeach()
    # velquon_add_web_page with the page's template and the program's pre-js beside it.
    install(FILES "${PROJECT_SOURCE_DIR}/cmake/web/velquonWeb.cmake"
                  "${PROJECT_SOURCE_DIR}/cmake/web/index.html.in"
                  "${PROJECT_SOURCE_DIR}/cmake/web/velquon-pre.js"
            DESTINATION "${VQ_WEB_CMAKE_PACKAGE_DIR}" COMPONENT engine)
    configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/web/velquonConfig.cmake.in"
        "${CMAKE_BINARY_DIR}/velquonConfig.cmake" INSTALL_DESTINATION "${VQ_WEB_CMAKE_PACKAGE_DIR}"
        PATH_VARS VQ_WEB_LIBDIR)
    # Written in a 32-bit build, it turns away a desktop build that finds it.
    write_basic_package_version_file("${CMAKE_BINARY_DIR}/velquonConfigVersion.cmake"
        VERSION "${PROJECT_VERSION}" COMPATIBILITY SameMajorVersion)
    install(FILES "${CMAKE_BINARY_DIR}/velquonConfig.cmake"
                  "${CMAKE_BINARY_DIR}/velquonConfigVersion.cmake"
            DESTINATION "${VQ_WEB_CMAKE_PACKAGE_DIR}" COMPONENT engine)
    return()
endif()

set(VQ_GAME_DATADIR "${CMAKE_INSTALL_DATADIR}/nivlet")
set(VQ_GAME_LIBEXECDIR "${CMAKE_INSTALL_LIBEXECDIR}/nivlet")
set(VQ_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")
set(VQ_PACKAGING_OUT "${CMAKE_BINARY_DIR}/packaging")

# ---- The game -------------------------------------------------------------------------------
# Its rules stand unindented inside the two if(VQ_BUILD_GAME) blocks; a build of the engine alone
# has none of them.
if(VQ_BUILD_GAME)
# The program runs only through the launcher, which gives it its working folder.
install(TARGETS velquon RUNTIME DESTINATION "${VQ_GAME_LIBEXECDIR}" COMPONENT game)
# Sprites and synthesized sounds exactly as the build laid them out for the game.
install(DIRECTORY "${VQ_RUN_DIR}/Resources" DESTINATION "${VQ_GAME_DATADIR}" COMPONENT game
        FILES_MATCHING PATTERN "*.sprite" PATTERN "*.wav" PATTERN "*.png")

# The launcher finds the program and the resources relative to itself, so an unpacked or
# relocated tree works as well as the installed one.
file(RELATIVE_PATH VQ_LAUNCHER_TO_PROGRAM "/${CMAKE_INSTALL_BINDIR}"
     "/${VQ_GAME_LIBEXECDIR}/velquon")
file(RELATIVE_PATH VQ_LAUNCHER_TO_RESOURCES "/${CMAKE_INSTALL_BINDIR}"
     "/${VQ_GAME_DATADIR}/Resources")
configure_file("${VQ_PACKAGING_DIR}/nivlet.in" "${VQ_PACKAGING_OUT}/nivlet" @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                     WORLD_READ WORLD_EXECUTE)
install(PROGRAMS "${VQ_PACKAGING_OUT}/nivlet" DESTINATION "${CMAKE_INSTALL_BINDIR}"
        COMPONENT game)

# The high-score table tool, on the player's PATH beside the launcher. It works on the table in
# the folder it is started in, so it needs no launcher of its own.
install(TARGETS nivlet-scores RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT game)

install(FILES "${VQ_PACKAGING_DIR}/nivlet.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT game)
if(TARGET game_icons)
    install(DIRECTORY "${VQ_ICON_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor"
            COMPONENT game)
endif()
endif()

# Manual page and package documents go in compressed, without a time stamp in the gzip header,
# so the package's bytes depend only on its sources.
function(vq_compressed_doc source target)
    add_custom_command(
        OUTPUT "${source}.gz"
        COMMAND gzip -9 -n -c "${source}" > "${source}.gz"
        DEPENDS "${source}")
    add_custom_target(${target} ALL DEPENDS "${source}.gz")
endfunction()

if(VQ_BUILD_GAME)
configure_file("${VQ_PACKAGING_DIR}/nivlet.6" "${VQ_PACKAGING_OUT}/nivlet.6" @ONLY)
vq_compressed_doc("${VQ_PACKAGING_OUT}/nivlet.6" game_manual)
configure_file("${VQ_PACKAGING_DIR}/nivlet-scores.6" "${VQ_PACKAGING_OUT}/nivlet-scores.6" @ONLY)
vq_compressed_doc("${VQ_PACKAGING_OUT}/nivlet-scores.6" scores_manual)
install(FILES "${VQ_PACKAGING_OUT}/nivlet.6.gz" "${VQ_PACKAGING_OUT}/nivlet-scores.6.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man6" COMPONENT game)
endif()

# ---- The engine as a CMake package ----------------------------------------------------------
set(VQ_CMAKE_PACKAGE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/velquon")

install(TARGETS vq_engine ${VQ_ENGINE_MODULES} EXPORT velquonTargets
        ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT engine
        INCLUDES DESTINATION "${VQ_INCLUDE_DIR}")
install(EXPORT velquonTargets NAMESPACE velquon:: DESTINATION "${VQ_CMAKE_PACKAGE_DIR}"
        COMPONENT engine)

# The static engine brings its private link dependencies along; the package finds whichever
# of them the engine links today.
set(VQ_CONFIG_NEEDS_X11 OFF)
foreach(module ${VQ_ENGINE_MODULES})
    get_target_property(VQ_MODULE_LINKS ${module} LINK_LIBRARIES)
    if("X11::X11" IN_LIST VQ_MODULE_LINKS)
        set(VQ_CONFIG_NEEDS_X11 ON)
    endif()
endforeach()
configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/velquonConfig.cmake.in"
    "${CMAKE_BINARY_DIR}/velquonConfig.cmake" INSTALL_DESTINATION "${VQ_CMAKE_PACKAGE_DIR}")
write_basic_package_version_file("${CMAKE_BINARY_DIR}/velquonConfigVersion.cmake"
    VERSION "${PROJECT_VERSION}" COMPATIBILITY SameMajorVersion)
install(FILES "${CMAKE_BINARY_DIR}/velquonConfig.cmake"
              "${CMAKE_BINARY_DIR}/velquonConfigVersion.cmake"
        DESTINATION "${VQ_CMAKE_PACKAGE_DIR}" COMPONENT engine)

# The web engine in the same package (scripts/package-dev): an emcmake build of the engine alone
# installs its engine component under this one's prefix, by its own rules.
set(VQ_WEB_ENGINE_BUILD "" CACHE PATH
    "An emcmake build of the engine alone whose engine component is installed with this one's")
if(VQ_WEB_ENGINE_BUILD)
    file(STRINGS "${VQ_WEB_ENGINE_BUILD}/CMakeCache.txt" web_settings
         REGEX "^(EMSCRIPTEN|VQ_BUILD_GAME):BOOL=")
    if(NOT "EMSCRIPTEN:BOOL=1" IN_LIST web_settings
       OR NOT "VQ_BUILD_GAME:BOOL=OFF" IN_LIST web_settings)
        message(FATAL_ERROR "VQ_WEB_ENGINE_BUILD=${VQ_WEB_ENGINE_BUILD} is no emcmake build of "
                            "the engine alone (-DVQ_BUILD_GAME=OFF)")
    endif()
    # DESTDIR, when set, reaches the inner install through the environment.
    install(CODE "
        execute_process(COMMAND \"${CMAKE_COMMAND}\" --install \"${VQ_WEB_ENGINE_BUILD}\"
                                --component engine --prefix \"\${CMAKE_INSTALL_PREFIX}\"
                        RESULT_VARIABLE web_status)
        if(NOT web_status EQUAL 0)
            message(FATAL_ERROR \"the web engine of ${VQ_WEB_ENGINE_BUILD} did not install\")
        endif()" COMPONENT engine)
endif()
