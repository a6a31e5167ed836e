# The Debian packages, one per install component group, made by CPack:
#   nivlet          - the "game" component, for players (scripts/package);
#   libvelquon-dev  - the "engine" component and the engine's documents and examples
#                     ("engine_docs"), for game makers (scripts/package-dev, which builds the
#                     engine alone).
# Names, maintainer and descriptions are set here, the version comes from project().
# scripts/package builds with the launcher in games/, where Debian wants the programs of games.
set(CPACK_PACKAGE_NAME "velquon")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
# The project's own name with an address that receives no mail.
set(CPACK_PACKAGE_CONTACT "velquon project <no-reply@velquon.example.org>")

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_COMPONENTS_ALL engine engine_docs)
if(VQ_BUILD_GAME)
    list(PREPEND CPACK_COMPONENTS_ALL game)
endif()
set(CPACK_COMPONENT_ENGINE_GROUP dev)
set(CPACK_COMPONENT_ENGINE_DOCS_GROUP dev)

# The documents every Debian package carries.
string(TIMESTAMP VQ_CHANGELOG_DATE "%a, %d %b %Y 00:00:00 +0000" UTC)

# ---- nivlet: the game -------------------------------------------------------------------------
set(CPACK_DEBIAN_GAME_PACKAGE_NAME "nivlet")
string(CONCAT CPACK_DEBIAN_GAME_DESCRIPTION
    "owl arcade game drawn in text characters\n"
    "An owl hops through procedurally generated forests drawn as a grid of text\n"
    "characters, collects seeds, avoids trees and roaming bugs and reaches the exit\n"
    "to a new forest. The best runs are kept in a high-score table.\n"
    "The game is built on the velquon engine and has a built-in self-test\n"
    "(nivlet --test).")
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION "games")
# The libraries come from dpkg-shlibdeps; the font is opened at run time, so it is named here.
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-dejavu-core")

if(VQ_BUILD_GAME)
    configure_file("${VQ_PACKAGING_DIR}/changelog.in" "${VQ_PACKAGING_OUT}/changelog" @ONLY)
    vq_compressed_doc("${VQ_PACKAGING_OUT}/changelog" game_changelog)
    install(FILES "${VQ_PACKAGING_DIR}/copyright" "${VQ_PACKAGING_OUT}/changelog.gz"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/nivlet" COMPONENT game)
endif()

# ---- libvelquon-dev: the engine for game makers -------------------------------------------------
set(CPACK_DEBIAN_DEV_PACKAGE_NAME "libvelquon-dev")
string(CONCAT CPACK_DEBIAN_DEV_DESCRIPTION
    "text-grid game engine (development files)\n"
    "velquon is a small C++20 game engine that draws everything as characters in a\n"
    "grid of cells, on SFML. It has a game loop with a fixed frame rate, a world of\n"
    "game objects with soft and solid collisions, events, sprites read from text\n"
    "files, keyboard and mouse input, sounds and music.\n"
    "This package holds the engine's headers, its static libraries, its CMake\n"
    "package (find_package(velquon), target velquon::engine), small example\n"
    "games, a tutorial and the API reference, and the same engine compiled to\n"
    "WebAssembly with its CMake package, with which emscripten builds a game's\n"
    "web page (velquon_add_web_page).")
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION "libdevel")
# A game built on the engine links the SFML it was built with, and X11; the package names
# fonts-dejavu-core's font to games (velquon_DEFAULT_FONT).
if(VQ_SFML_MAJOR EQUAL 2)
    set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libsfml-dev (>= 2.5), libx11-dev, fonts-dejavu-core")
else()
    set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libx11-dev, fonts-dejavu-core")
endif()
set(CPACK_DEBIAN_DEV_PACKAGE_RECOMMENDS "cmake")
# Games are built on the web engine with Debian's emscripten (which brings Node.js along).
set(CPACK_DEBIAN_DEV_PACKAGE_SUGGESTS "emscripten")

# The engine_docs component: the package documents, the examples and the tutorial, and the API
# reference in VQ_DEV_REFERENCE_DIR when the build makes it (VQ_PACKAGE_REFERENCE,
# cmake/Docs.cmake).
set(VQ_DEV_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/libvelquon-dev")
set(VQ_DEV_REFERENCE_DIR "${VQ_DEV_DOC_DIR}/reference")
configure_file("${VQ_PACKAGING_DIR}/changelog-dev.in" "${VQ_PACKAGING_OUT}/dev/changelog" @ONLY)
vq_compressed_doc("${VQ_PACKAGING_OUT}/dev/changelog" dev_changelog)
install(FILES "${VQ_PACKAGING_DIR}/copyright" "${VQ_PACKAGING_OUT}/dev/changelog.gz"
        DESTINATION "${VQ_DEV_DOC_DIR}" COMPONENT engine_docs)
if(VQ_WEB_ENGINE_BUILD)
    # lintian takes every ar archive for a static library of ELF objects and finds no code in the
    # web engine's, whose members are WebAssembly objects (cmake/Install.cmake).
    file(WRITE "${VQ_PACKAGING_OUT}/dev/libvelquon-dev"
         "libvelquon-dev: no-code-sections [usr/lib/wasm32-emscripten/libvq_*.a]\n")
    install(FILES "${VQ_PACKAGING_OUT}/dev/libvelquon-dev"
            DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides" COMPONENT engine_docs)
endif()
install(DIRECTORY "${PROJECT_SOURCE_DIR}/examples/" DESTINATION "${VQ_DEV_DOC_DIR}/examples"
        COMPONENT engine_docs)
# The tutorial beside the examples, its pictures in tutorial/ and the page on web builds beside
# it as its links expect.
install(FILES "${PROJECT_SOURCE_DIR}/docs/tutorial.md" "${PROJECT_SOURCE_DIR}/docs/web.md"
        DESTINATION "${VQ_DEV_DOC_DIR}" COMPONENT engine_docs)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/docs/tutorial/" DESTINATION "${VQ_DEV_DOC_DIR}/tutorial"
        COMPONENT engine_docs FILES_MATCHING PATTERN "*.png")

# ---- Both -------------------------------------------------------------------------------------
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
