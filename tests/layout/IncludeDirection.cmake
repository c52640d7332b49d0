# Fails when a file under FOLDER includes a header under FORBIDDEN, other than the includes
# listed in ALLOWED ("file|header;..."). Run as: cmake -DROOT=... -DFOLDER=... -DFORBIDDEN=...
# [-DALLOWED=...] -P IncludeDirection.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${FOLDER}/*.h ${ROOT}/${FOLDER}/*.cpp)
set(offending "")
foreach(source ${sources})
    file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"${FORBIDDEN}/")
    foreach(line ${includes})
        string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
        if(NOT "${source}|${header}" IN_LIST ALLOWED)
            list(APPEND offending "${source} includes ${header}")
        endif()
    endforeach()
endforeach()
if(offending)
    list(JOIN offending "\n  " listed)
    message(FATAL_ERROR "${FOLDER} must not use ${FORBIDDEN}:\n  ${listed}")
endif()
