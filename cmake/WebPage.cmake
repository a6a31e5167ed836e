# The game's web page in VQ_WEB_PAGE_DIR: index.html, velquon.js, velquon.wasm, velquon.data (the
# font and the resources, unpacked into the program's working folder /game) and the icon.
if(NOT VQ_WEB_HOST_BUILD)
    message(FATAL_ERROR "The web build takes its sounds and icon from a desktop build of this "
                        "project: set VQ_WEB_HOST_BUILD (scripts/web does)")
endif()

# The sounds the game loads, from the game's own list, as the desktop's sound generator makes
# them.
set(VQ_ASSET_LIST "${PROJECT_SOURCE_DIR}/game/core/AssetLabels.hpp")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${VQ_ASSET_LIST}")
file(STRINGS "${VQ_ASSET_LIST}" sound_lines REGEX "\"Resources/Sounds/[^\"/]+\\.wav\"")
set(web_sounds "")
foreach(line ${sound_lines})
    string(REGEX MATCH "Resources/Sounds/[^\"/]+\\.wav" file "${line}")
    add_custom_command(OUTPUT "${VQ_RUN_DIR}/${file}"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "${VQ_WEB_HOST_BUILD}/run/${file}"
                "${VQ_RUN_DIR}/${file}"
        DEPENDS "${VQ_WEB_HOST_BUILD}/run/${file}")
    list(APPEND web_sounds "${VQ_RUN_DIR}/${file}")
endforeach()
add_custom_target(web_sounds DEPENDS ${web_sounds})
add_dependencies(run_folder web_sounds)

set(web_icon "${VQ_WEB_HOST_BUILD}/icons/hicolor/64x64/apps/nivlet.png")
add_custom_command(OUTPUT "${VQ_WEB_PAGE_DIR}/icon.png"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${web_icon}" "${VQ_WEB_PAGE_DIR}/icon.png"
    DEPENDS "${web_icon}")
add_custom_target(web_icon ALL DEPENDS "${VQ_WEB_PAGE_DIR}/icon.png")

set(VQ_WEB_TITLE nivlet)
set(VQ_WEB_PROGRAM velquon)
configure_file("${PROJECT_SOURCE_DIR}/cmake/web/index.html.in" "${VQ_WEB_PAGE_DIR}/index.html"
               @ONLY)

set_target_properties(velquon PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${VQ_WEB_PAGE_DIR}")
vq_web_program(velquon)
target_link_options(velquon PRIVATE
    "SHELL:--preload-file ${VQ_RUN_DIR}/vq-font.ttf@/game/vq-font.ttf"
    "SHELL:--preload-file ${VQ_RUN_DIR}/Resources@/game/Resources")
file(GLOB web_sprites CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Resources/Sprites/*.sprite)
set_property(TARGET velquon APPEND PROPERTY LINK_DEPENDS "${VQ_RUN_DIR}/vq-font.ttf"
             ${web_sounds} ${web_sprites})

# The page as one archive for any static web host.
set(web_zip "${CMAKE_BINARY_DIR}/nivlet-${PROJECT_VERSION}-web.zip")
add_custom_command(OUTPUT "${web_zip}"
    COMMAND ${CMAKE_COMMAND} -E tar cf "${web_zip}" --format=zip index.html icon.png velquon.js
            velquon.wasm velquon.data
    WORKING_DIRECTORY "${VQ_WEB_PAGE_DIR}"
    DEPENDS velquon web_icon "${VQ_WEB_PAGE_DIR}/index.html")
add_custom_target(web_zip ALL DEPENDS "${web_zip}")
