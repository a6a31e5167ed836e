# The Debian package of the game. Name, maintainer and description are set here, the version
# comes from project(); the package holds only the "game" install component, so the engine's
# development files stay out of it. scripts/package builds it with the launcher in games/, where
# Debian wants the programs of games.
set(CPACK_PACKAGE_NAME "nivlet")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "nivlet maintainers <maintainers@nivlet.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "owl arcade game drawn in text characters")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "An owl hops through procedurally generated forests drawn as a grid of text\n"
    "characters, collects seeds, avoids trees and roaming bugs and reaches the exit\n"
    "to a new forest. The best runs are kept in a high-score table.\n"
    "The game is built on the velquon engine and has a built-in self-test\n"
    "(nivlet --test).")

# The documents every Debian package carries.
string(TIMESTAMP VQ_CHANGELOG_DATE "%a, %d %b %Y 00:00:00 +0000" UTC)
configure_file("${VQ_PACKAGING_DIR}/changelog.in" "${VQ_PACKAGING_OUT}/changelog" @ONLY)
vq_compressed_doc("${VQ_PACKAGING_OUT}/changelog" game_changelog)
install(FILES "${VQ_PACKAGING_DIR}/copyright" "${VQ_PACKAGING_OUT}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/nivlet" COMPONENT game)

set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};game;/")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The libraries come from dpkg-shlibdeps; the font is opened at run time, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
