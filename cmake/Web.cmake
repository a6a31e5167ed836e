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

# velquon_add_web_page and velquon_node_tool, which the installed web engine offers game makers
# as well.
include("${CMAKE_CURRENT_LIST_DIR}/web/velquonWeb.cmake")

# The map tool's name for velquon_node_tool.
function(vq_node_program target)
    velquon_node_tool(${target})
endfunction()

# Where `cmake --install` puts the web engine under its prefix: the headers are the desktop's
# (include/velquon), the libraries, the engine's scripts and the CMake package go to the folder
# named after Emscripten's target, so that the web engine and the desktop's lie side by side in
# one prefix. The engine's modules name their scripts there (engine/CMakeLists.txt).
set(VQ_WEB_LIBDIR "lib/wasm32-emscripten")
set(VQ_WEB_SCRIPT_INSTALL_DIR "$<INSTALL_PREFIX>/${VQ_WEB_LIBDIR}/velquon")
# The install rules name the engine's targets, which exist once the top folder has made them.
cmake_language(DEFER CALL include "${PROJECT_SOURCE_DIR}/cmake/Install.cmake")
