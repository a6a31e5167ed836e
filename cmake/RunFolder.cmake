# The game runs from a folder that holds its working files. The build fills in the font and the
# resources; the log and the high-score file written there survive rebuilds.
set(VQ_FONT_SOURCE "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"
    CACHE FILEPATH "TrueType font copied into the run folder as vq-font.ttf")
if(NOT EXISTS "${VQ_FONT_SOURCE}")
    message(FATAL_ERROR "The font ${VQ_FONT_SOURCE} is missing: install the Debian package "
                        "fonts-dejavu-core (scripts/setup does this) or set VQ_FONT_SOURCE.")
endif()

add_custom_command(
    OUTPUT "${VQ_RUN_DIR}/vq-font.ttf"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${VQ_RUN_DIR}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${VQ_FONT_SOURCE}" "${VQ_RUN_DIR}/vq-font.ttf"
    DEPENDS "${VQ_FONT_SOURCE}"
    COMMENT "Copying the font into the run folder")

file(GLOB VQ_SPRITE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Resources/Sprites/*.sprite)
set(VQ_SPRITE_OUTPUTS "")
foreach(sprite ${VQ_SPRITE_FILES})
    get_filename_component(name "${sprite}" NAME)
    set(out "${VQ_RUN_DIR}/Resources/Sprites/${name}")
    add_custom_command(OUTPUT "${out}"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "${sprite}" "${out}"
        DEPENDS "${sprite}")
    list(APPEND VQ_SPRITE_OUTPUTS "${out}")
endforeach()

add_custom_target(run_folder ALL DEPENDS "${VQ_RUN_DIR}/vq-font.ttf" ${VQ_SPRITE_OUTPUTS})
add_dependencies(velquon run_folder)
# The sounds are synthesized by the project's own generator (tools/soundgen).
if(TARGET game_sounds)
    add_dependencies(run_folder game_sounds)
endif()
# The window's icon: the owl that tools/icongen draws for the desktop entry.
if(TARGET game_icons)
    add_custom_command(
        OUTPUT "${VQ_RUN_DIR}/Resources/Icons/nivlet.png"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "${VQ_ICON_DIR}/64x64/apps/nivlet.png"
                "${VQ_RUN_DIR}/Resources/Icons/nivlet.png"
        DEPENDS "${VQ_ICON_DIR}/64x64/apps/nivlet.png"
        COMMENT "Copying the window's icon into the run folder")
    add_custom_target(run_folder_icon DEPENDS "${VQ_RUN_DIR}/Resources/Icons/nivlet.png")
    add_dependencies(run_folder run_folder_icon)
endif()
