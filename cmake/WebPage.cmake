# The game's web page in VQ_WEB_PAGE_DIR: index.html, velquon.js, velquon.wasm, velquon.data (the
# font and the resources, unpacked into the program's working folder /game) and the icon, and the
# same files in build/nivlet-<version>-web.zip.
if(NOT VQ_WEB_HOST_BUILD)
    message(FATAL_ERROR "The web build takes its sounds and icon from a desktop build of this "
                        "project: set VQ_WEB_HOST_BUILD (scripts/web does)")
endif()

# The sounds the game loads, from the game's own list, as the desktop's sound generator makes
# them.
include("${PROJECT_SOURCE_DIR}/cmake/GameSounds.cmake")
nivlet_sound_files(sound_files)
set(web_sounds "")
foreach(file ${sound_files})
    add_custom_command(OUTPUT "${VQ_RUN_DIR}/${file}"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "${VQ_WEB_HOST_BUILD}/run/${file}"
                "${VQ_RUN_DIR}/${file}"
        DEPENDS "${VQ_WEB_HOST_BUILD}/run/${file}")
    list(APPEND web_sounds "${VQ_RUN_DIR}/${file}")
endforeach()
add_custom_target(web_sounds DEPENDS ${web_sounds})
add_dependencies(run_folder web_sounds)

# The same call a game on the installed web engine makes (cmake/web/velquonWeb.cmake).
velquon_add_web_page(velquon
    TITLE nivlet
    FONT "${VQ_RUN_DIR}/vq-font.ttf"
    DATA "${VQ_RUN_DIR}/Resources"
    ICON "${VQ_WEB_HOST_BUILD}/icons/hicolor/64x64/apps/nivlet.png"
    OUTPUT_DIRECTORY "${VQ_WEB_PAGE_DIR}"
    ZIP "${CMAKE_BINARY_DIR}/nivlet-${PROJECT_VERSION}-web.zip")
# The build copies the sounds and sprites into the run folder, which may still be empty when the
# page's folders are looked at: a changed one links the program again from the start.
file(GLOB web_sprites CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Resources/Sprites/*.sprite)
set_property(TARGET velquon APPEND PROPERTY LINK_DEPENDS ${web_sounds} ${web_sprites})
