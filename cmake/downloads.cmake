# The names of the players' downloads come from the one table of them,
# platform/downloads, which the release scripts read too.

# Sets OUT to the name of the download KIND of this version; ARCH (a Debian
# architecture) and MACHINE (what uname -m prints) fill in the names that
# hold them, given as ARCH value MACHINE value. With EXTENSION, the name
# must end in it and OUT is the name without it, as CPack wants it.
function(download_name out kind)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "ARCH;MACHINE;EXTENSION" "")
    set(table ${PROJECT_SOURCE_DIR}/platform/downloads)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
    file(STRINGS ${table} row REGEX "^${kind} ")
    if(NOT row MATCHES "^${kind} +([^ ]+)$")
        message(FATAL_ERROR "no row \"${kind} NAME\" in ${table}")
    endif()
    set(name ${CMAKE_MATCH_1})
    foreach(field ARCH MACHINE)
        if(name MATCHES ${field} AND NOT arg_${field})
            message(FATAL_ERROR "the ${kind} download's name, ${name}, needs its ${field}")
        endif()
        string(REPLACE ${field} "${arg_${field}}" name ${name})
    endforeach()
    string(REPLACE VERSION ${PROJECT_VERSION} name ${name})
    if(arg_EXTENSION)
        string(REGEX REPLACE "\\.${arg_EXTENSION}$" "" stem ${name})
        if(stem STREQUAL name)
            message(FATAL_ERROR "the ${kind} download's name, ${name}, must end in .${arg_EXTENSION}")
        endif()
        set(name ${stem})
    endif()
    set(${out} ${name} PARENT_SCOPE)
endfunction()
