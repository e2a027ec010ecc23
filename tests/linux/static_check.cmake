# Checks with READELF that BINARY needs nothing of the system it runs on: no
# program interpreter (the dynamic loader) and no shared library, and that
# it keeps the release's hardening a static program can have: RELRO, and
# with PIE set position independence (static-pie).
foreach(var READELF BINARY)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "static_check: ${var} is not set")
    endif()
endforeach()
execute_process(COMMAND "${READELF}" -hlW "${BINARY}" OUTPUT_VARIABLE headers
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${READELF}" -dW "${BINARY}" OUTPUT_VARIABLE dynamic
    COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "Requesting program interpreter: [^]]+|\\(NEEDED\\)[^\n]+" needs
    "${headers}${dynamic}")
if(needs)
    message(FATAL_ERROR "${BINARY} is not self-contained: ${needs}")
endif()
if(NOT headers MATCHES "GNU_RELRO")
    message(FATAL_ERROR "${BINARY} has no RELRO")
endif()
if(PIE AND NOT headers MATCHES "Type: +DYN")
    message(FATAL_ERROR "${BINARY} is not position independent")
endif()
if(PIE)
    set(PIE ", static-pie")
endif()
message(STATUS "${BINARY}: self-contained, RELRO${PIE}")
