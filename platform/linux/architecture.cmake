# The build's questions to tools/lib.sh, which reads the table of
# architectures (platform/linux/architectures) for the build and the
# scripts alike.
set(KSIEZYC_LIB_SH ${CMAKE_CURRENT_LIST_DIR}/../../tools/lib.sh)

# Sets OUT to what the function FUNCTION of tools/lib.sh prints for the
# further arguments, as a list of its words; a stop if it fails.
function(ksiezyc_ask out function)
    execute_process(
        COMMAND bash -c "lib=$1; shift; . \"$lib\" && \"$@\"" bash ${KSIEZYC_LIB_SH} ${function} ${ARGN}
        OUTPUT_VARIABLE answer ERROR_VARIABLE problem RESULT_VARIABLE status
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "tools/lib.sh ${function} ${ARGN}: ${problem}")
    endif()
    separate_arguments(answer UNIX_COMMAND "${answer}")
    set(${out} "${answer}" PARENT_SCOPE)
endfunction()

# Sets the variables named after ARCH (a Debian architecture, or "" for
# this machine's) to the fields of its row, in order: DEBIAN TRIPLE QEMU CPU
# MACHINE DOWNLOADS (fewer names take the first fields).
function(ksiezyc_architecture arch)
    ksiezyc_ask(row architecture ${arch})
    foreach(name IN LISTS ARGN)
        list(POP_FRONT row value)
        set(${name} ${value} PARENT_SCOPE)
    endforeach()
endfunction()

# Sets OUT to the command line that runs a program built for ARCH, in MODE
# (built, installed or static; see launcher in tools/lib.sh).
function(ksiezyc_launcher arch mode out)
    ksiezyc_ask(command launcher ${arch} ${mode})
    set(${out} "${command}" PARENT_SCOPE)
endfunction()
