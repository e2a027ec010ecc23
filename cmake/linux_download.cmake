# Makes the self-contained Linux download ARCHIVE (NAME.tar.gz) from the
# build tree BUILD: the component "linux" installed as a prefix in the one
# top folder NAME, the game stripped with STRIP. It holds files only, no
# folders, so that unpacking it over a prefix that is there (~/.local,
# /usr/local) never changes a folder's mode; owned by root, in name order,
# dated SOURCE_DATE_EPOCH where it is set: one build gives the same bytes.
foreach(var BUILD ARCHIVE STRIP)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "linux_download: ${var} is not set")
    endif()
endforeach()
get_filename_component(name ${ARCHIVE} NAME)
string(REGEX REPLACE "\\.tar\\.gz$" "" top ${name})
if(top STREQUAL name)
    message(FATAL_ERROR "linux_download: ${name} is not a .tar.gz")
endif()

set(stage ${BUILD}/linux-download)
file(REMOVE_RECURSE ${stage})
execute_process(
    COMMAND ${CMAKE_COMMAND} --install ${BUILD} --component linux --prefix ${stage}/${top}
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
set(BINARY ${stage}/${top}/bin/ksiezyc)
include(${CMAKE_CURRENT_LIST_DIR}/strip.cmake)

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${stage} ${stage}/*)
list(SORT files)
list(JOIN files "\n" listing)
file(WRITE ${stage}/files "${listing}\n")
set(date "")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(date --mtime=@$ENV{SOURCE_DATE_EPOCH})
endif()
execute_process(
    COMMAND tar --create --format=ustar --no-recursion --owner=0 --group=0 --numeric-owner ${date}
        -C ${stage} --files-from ${stage}/files
    COMMAND gzip -9 -n
    OUTPUT_FILE ${ARCHIVE}
    COMMAND_ERROR_IS_FATAL ANY)
