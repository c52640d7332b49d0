# kinetra_library(NAME [DEPS target...]): a static library of every .cpp in the calling folder
# (and its sub-folders), so that files can be added without touching the build. Deps that do
# not exist yet are skipped.
function(kinetra_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_library(${name} STATIC ${sources})
    foreach(dep ${ARG_DEPS})
        if(TARGET ${dep})
            target_link_libraries(${name} PUBLIC ${dep})
        endif()
    endforeach()
endfunction()
