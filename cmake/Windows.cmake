# The game as a Windows program: no console window of its own (it joins the console it was
# started from for --test and --help), the owl as its icon, and a manifest asking for no
# administrator rights and for UTF-8 file names.
set(VQ_WINDOWS_DIR "${PROJECT_SOURCE_DIR}/packaging/windows")
set(VQ_WINDOWS_OUT "${CMAKE_BINARY_DIR}/packaging/windows")
set(VQ_WINDOWS_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
set(VQ_WINDOWS_ICON "${VQ_WINDOWS_OUT}/nivlet.ico")
set(VQ_WINDOWS_MANIFEST "${VQ_WINDOWS_OUT}/nivlet.manifest")

set_target_properties(velquon PROPERTIES WIN32_EXECUTABLE ON)

# The icon from the owl pictures that tools/icongen draws for the Linux desktop.
set(VQ_ICON_PICTURES "")
foreach(size 32 48 64 128)
    list(APPEND VQ_ICON_PICTURES "${size}:${VQ_ICON_DIR}/${size}x${size}/apps/nivlet.png")
endforeach()
add_custom_command(
    OUTPUT "${VQ_WINDOWS_ICON}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${VQ_WINDOWS_OUT}"
    COMMAND bash "${VQ_WINDOWS_DIR}/make-ico.sh" "${VQ_WINDOWS_ICON}" ${VQ_ICON_PICTURES}
    DEPENDS game_icons "${VQ_ICON_DIR}/64x64/apps/nivlet.png" "${VQ_WINDOWS_DIR}/make-ico.sh"
    COMMENT "Packing the owl pictures into nivlet.ico")
add_custom_target(windows_icon DEPENDS "${VQ_WINDOWS_ICON}")

configure_file("${VQ_WINDOWS_DIR}/nivlet.manifest" "${VQ_WINDOWS_MANIFEST}" @ONLY)
configure_file("${VQ_WINDOWS_DIR}/nivlet.rc.in" "${VQ_WINDOWS_OUT}/nivlet.rc" @ONLY)
target_sources(velquon PRIVATE "${VQ_WINDOWS_OUT}/nivlet.rc")
set_source_files_properties("${VQ_WINDOWS_OUT}/nivlet.rc" PROPERTIES
    OBJECT_DEPENDS "${VQ_WINDOWS_ICON};${VQ_WINDOWS_MANIFEST}")
add_dependencies(velquon windows_icon)
