# How a game on velquon becomes a web page, for the engine's own game (cmake/WebPage.cmake) and
# for games built on the installed web engine (find_package(velquon) under emcmake), one
# implementation for both:
#
#   velquon_add_web_page(<target> [TITLE <text>] [DATA <path>[@<name>] ...] [FONT <ttf>]
#                        [ICON <png>] [OUTPUT_DIRECTORY <folder>] [ZIP <file>])
#   velquon_node_tool(<target>)
include_guard(GLOBAL)

# index.html.in and velquon-pre.js lie beside this file, in the sources and in the package.
set_property(GLOBAL PROPERTY VQ_WEB_FILES_DIR "${CMAKE_CURRENT_LIST_DIR}")

# Makes <target> a program that runs in a web page, and writes the page around it in
# OUTPUT_DIRECTORY (default: page/ in the current build folder): index.html, <target>.js,
# <target>.wasm, <target>.data and, with ICON, icon.png; ZIP packs the same files into one archive
# (relative to the current build folder) for any static web host.
#
# The program starts in the working folder /game, which holds the DATA and the FONT:
#   DATA <path>         a file or a folder, under its own name: DATA sprites -> /game/sprites
#   DATA <path>@<name>  under another name; <name> "." unpacks a folder's contents into /game
#   FONT <ttf>          carried as /game/vq-font.ttf, the file the engine opens unless told
#                       another; by default the font of the engine's package (velquon_WEB_FONT)
# Relative paths are relative to the current source folder. TITLE (default: the target's name)
# titles the page.
function(velquon_add_web_page target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "TITLE;FONT;ICON;OUTPUT_DIRECTORY;ZIP" "DATA")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "velquon_add_web_page: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT EMSCRIPTEN)
        message(FATAL_ERROR "velquon_add_web_page(${target}) needs a web build: configure with "
                            "emcmake cmake ...")
    endif()
    get_property(files GLOBAL PROPERTY VQ_WEB_FILES_DIR)
    if(NOT arg_TITLE)
        set(arg_TITLE "${target}")
    endif()
    if(NOT arg_FONT)
        set(arg_FONT "${velquon_WEB_FONT}")
    endif()
    if(NOT arg_FONT)
        message(FATAL_ERROR "velquon_add_web_page(${target}): no FONT given, and no default one")
    endif()
    if(NOT arg_OUTPUT_DIRECTORY)
        set(arg_OUTPUT_DIRECTORY page)
    endif()
    get_filename_component(page "${arg_OUTPUT_DIRECTORY}" ABSOLUTE
                           BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    # One index.html per folder: a second page there would overwrite the first's.
    get_property(owner GLOBAL PROPERTY "VQ_WEB_PAGE_${page}")
    if(owner)
        message(FATAL_ERROR "velquon_add_web_page(${target}): ${page} already holds the page "
                            "of ${owner}; give each page its own OUTPUT_DIRECTORY")
    endif()
    set_property(GLOBAL PROPERTY "VQ_WEB_PAGE_${page}" "${target}")

    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${page}")
    get_target_property(program ${target} OUTPUT_NAME)
    if(NOT program)
        set(program "${target}")
    endif()

    # The loop sleeps between frames, and a save waits for another tab's turn: Asyncify lets the
    # page run meanwhile and keeps the sleeping call stack, which is deep when a game's self-test
    # or a save inside a handler sleeps. The page reads what the program leaves in its files
    # (FS), and the pre-js makes /game the working folder.
    target_link_options(${target} PRIVATE
        -sENVIRONMENT=web
        -sASYNCIFY
        -sASYNCIFY_STACK_SIZE=65536
        -sALLOW_MEMORY_GROWTH=1
        -sEXIT_RUNTIME=1
        -sFORCE_FILESYSTEM=1
        "SHELL:-s EXPORTED_RUNTIME_METHODS=[FS,callMain]"
        "SHELL:--pre-js ${files}/velquon-pre.js"
        "SHELL:--preload-file ${arg_FONT}@/game/vq-font.ttf")
    # A changed engine script, font or data file links the program again. A folder's files are
    # looked for again at every build, so a file added to it is packed too.
    get_property(scripts GLOBAL PROPERTY VQ_WEB_SCRIPTS)
    set(depends ${scripts} "${files}/velquon-pre.js" "${arg_FONT}")
    foreach(item IN LISTS arg_DATA)
        string(FIND "${item}" "@" at REVERSE)
        if(at EQUAL -1)
            set(source "${item}")
            get_filename_component(name "${item}" NAME)
        else()
            string(SUBSTRING "${item}" 0 ${at} source)
            math(EXPR after "${at} + 1")
            string(SUBSTRING "${item}" ${after} -1 name)
        endif()
        get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        if(name STREQUAL "" OR name MATCHES "^/|(^|/)\\.\\.(/|$)")
            message(FATAL_ERROR "velquon_add_web_page(${target}): DATA ${item} must name a place "
                                "inside the working folder")
        endif()
        if(name STREQUAL ".")
            set(destination /game)
        else()
            set(destination "/game/${name}")
        endif()
        target_link_options(${target} PRIVATE "SHELL:--preload-file ${source}@${destination}")
        # What the build itself makes later (a fresh build's run folder) is not there yet to be
        # looked at; its maker names the files the link depends on.
        if(IS_DIRECTORY "${source}")
            file(GLOB_RECURSE contents CONFIGURE_DEPENDS "${source}/*")
            list(APPEND depends ${contents})
        elseif(EXISTS "${source}")
            list(APPEND depends "${source}")
        endif()
    endforeach()
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${depends})

    set(page_files index.html ${program}.js ${program}.wasm ${program}.data)
    set(page_targets ${target})
    # Without an icon the page names an empty one, or the browser would ask the host for
    # favicon.ico and log the host's "not found".
    set(VQ_WEB_ICON_LINK "<link rel=\"icon\" href=\"data:,\">")
    if(arg_ICON)
        get_filename_component(icon "${arg_ICON}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        add_custom_command(OUTPUT "${page}/icon.png"
            COMMAND ${CMAKE_COMMAND} -E copy_if_different "${icon}" "${page}/icon.png"
            DEPENDS "${icon}")
        add_custom_target(${target}_web_icon ALL DEPENDS "${page}/icon.png")
        set(VQ_WEB_ICON_LINK "<link rel=\"icon\" type=\"image/png\" href=\"icon.png\">")
        list(APPEND page_files icon.png)
        list(APPEND page_targets ${target}_web_icon)
    endif()
    # The title stands in the page's text and in an attribute; the page's script reads it back.
    string(REPLACE "&" "&amp;" title "${arg_TITLE}")
    string(REPLACE "<" "&lt;" title "${title}")
    string(REPLACE ">" "&gt;" title "${title}")
    string(REPLACE "\"" "&quot;" VQ_WEB_TITLE "${title}")
    set(VQ_WEB_PROGRAM "${program}")
    configure_file("${files}/index.html.in" "${page}/index.html" @ONLY)

    if(arg_ZIP)
        get_filename_component(zip "${arg_ZIP}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
        add_custom_command(OUTPUT "${zip}"
            COMMAND ${CMAKE_COMMAND} -E tar cf "${zip}" --format=zip ${page_files}
            WORKING_DIRECTORY "${page}"
            DEPENDS ${page_targets} "${page}/index.html")
        add_custom_target(${target}_web_zip ALL DEPENDS "${zip}")
    endif()
endfunction()

# Makes <target> a program that the build runs on this machine under Node.js, reading and writing
# the real files, as a game's asset generators do: in a web build every program of the build is
# WebAssembly. A custom command that names the target as its COMMAND runs it through node.
function(velquon_node_tool target)
    find_program(VQ_NODE_EXECUTABLE NAMES node nodejs REQUIRED)
    target_link_options(${target} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                                          -sEXIT_RUNTIME=1)
    # Node 18 and later have a fetch that this Emscripten's loader mistakes for a browser's, so
    # the WebAssembly is read from its file.
    set_target_properties(${target} PROPERTIES
        CROSSCOMPILING_EMULATOR "${VQ_NODE_EXECUTABLE};--no-experimental-fetch")
endfunction()
