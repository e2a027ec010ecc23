# Strips the game as Debian's dh_strip does, dropping with the symbols the
# sections a download has no use for (compiler identification, notes). Run
# by CPack on the staged files of the Debian package before it is made, and
# by linux_download.cmake, which sets STRIP and BINARY.
if(CPACK_GENERATOR)
    if(NOT CPACK_GENERATOR STREQUAL "DEB")
        return()
    endif()
    set(BINARY "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_KSIEZYC_BINARY}")
    set(STRIP "${CPACK_KSIEZYC_STRIP}")
endif()
execute_process(
    COMMAND "${STRIP}" --remove-section=.comment --remove-section=.note --strip-unneeded "${BINARY}"
    COMMAND_ERROR_IS_FATAL ANY)
