# The engine's API reference: the `docs` target runs doxygen on docs/Doxyfile.in and writes
# <build>/docs/html. It exists only when doxygen is found (Debian: doxygen, and graphviz for the
# class graphs); any doxygen warning makes it fail.
find_package(Doxygen QUIET OPTIONAL_COMPONENTS dot)
if(NOT DOXYGEN_FOUND)
    if(VQ_PACKAGE_REFERENCE)
        message(FATAL_ERROR "VQ_PACKAGE_REFERENCE needs doxygen (Debian: doxygen)")
    endif()
    message(STATUS "doxygen not found: no docs target")
    return()
endif()

set(VQ_DOCS_OUTPUT "${CMAKE_BINARY_DIR}/docs")
set(VQ_DOCS_HAVE_DOT NO)
set(VQ_DOCS_DOT_PATH "")
if(TARGET Doxygen::dot)
    set(VQ_DOCS_HAVE_DOT YES)
    get_filename_component(VQ_DOCS_DOT_PATH "${DOXYGEN_DOT_EXECUTABLE}" DIRECTORY)
endif()
configure_file("${PROJECT_SOURCE_DIR}/docs/Doxyfile.in" "${VQ_DOCS_OUTPUT}/Doxyfile" @ONLY)

# Pages of headers that were removed or moved would otherwise linger beside the new ones.
# A packaging build makes the reference with everything else, so that installing can copy it.
set(VQ_DOCS_ALL "")
if(VQ_PACKAGE_REFERENCE)
    set(VQ_DOCS_ALL ALL)
endif()
add_custom_target(docs ${VQ_DOCS_ALL}
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${VQ_DOCS_OUTPUT}/html"
    COMMAND "${DOXYGEN_EXECUTABLE}" "${VQ_DOCS_OUTPUT}/Doxyfile"
    WORKING_DIRECTORY "${VQ_DOCS_OUTPUT}"
    COMMENT "API reference in ${VQ_DOCS_OUTPUT}/html"
    VERBATIM)

# The class graphs' .map and .md5 files only serve doxygen's next run; the pages hold the maps.
if(VQ_PACKAGE_REFERENCE)
    install(DIRECTORY "${VQ_DOCS_OUTPUT}/html/" DESTINATION "${VQ_DEV_REFERENCE_DIR}"
            COMPONENT engine_docs PATTERN "*.map" EXCLUDE PATTERN "*.md5" EXCLUDE)
endif()
