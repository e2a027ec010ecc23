# The self-contained game of the Linux downloads: the game's own objects,
# linked a second time with the C and C++ libraries inside, so that it runs
# on any Linux of its processor, whatever its libc. Position-independent
# (static-pie) where the toolchain can link it so; hardened otherwise by
# the same compile flags as the game. The archive is made in packaging.cmake.
include(CheckLinkerFlag)
include(${CMAKE_CURRENT_LIST_DIR}/architecture.cmake)

add_executable(ksiezyc_static)
target_link_libraries(ksiezyc_static PRIVATE ksiezyc_main game)
set_target_properties(ksiezyc_static PROPERTIES
    OUTPUT_NAME ksiezyc RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/static)
# The link says itself whether it is position-independent: CMake's -pie
# after -static-pie would make a dynamic program.
set_property(TARGET ksiezyc_static PROPERTY POSITION_INDEPENDENT_CODE)
check_linker_flag(CXX -static-pie KSIEZYC_HAS_STATIC_PIE)
if(KSIEZYC_HAS_STATIC_PIE)
    target_link_options(ksiezyc_static PRIVATE -static-pie)
else()
    target_link_options(ksiezyc_static PRIVATE -static)
endif()
install(TARGETS ksiezyc_static RUNTIME DESTINATION bin COMPONENT linux EXCLUDE_FROM_ALL)

# Its row of the table of architectures: the Linux download is named after
# MACHINE, and tested on CPU (the launcher for a static program).
ksiezyc_architecture("${KSIEZYC_DEBIAN_ARCH}" KSIEZYC_STATIC_ARCH triple qemu cpu
    KSIEZYC_STATIC_MACHINE)
ksiezyc_launcher(${KSIEZYC_STATIC_ARCH} static KSIEZYC_STATIC_LAUNCHER)
# For the tests and the archive.
foreach(name KSIEZYC_STATIC_ARCH KSIEZYC_STATIC_MACHINE KSIEZYC_STATIC_LAUNCHER KSIEZYC_HAS_STATIC_PIE)
    set(${name} "${${name}}" PARENT_SCOPE)
endforeach()

# What is linked in, and where its source is, as the toolchain's packages
# say: the C library is LGPL-2.1, whose terms ask for that.
function(linked_package out library)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    file(REAL_PATH ${path} path)
    execute_process(COMMAND dpkg-query -S ${path} OUTPUT_VARIABLE owner RESULT_VARIABLE status)
    string(REGEX REPLACE ":.*" "" package "${owner}")
    execute_process(
        COMMAND dpkg-query -W "-f=\${Package} \${Version} (source: \${source:Package} \${source:Version})" ${package}
        OUTPUT_VARIABLE said RESULT_VARIABLE queried)
    if(status OR queried OR NOT said)
        message(FATAL_ERROR "KSIEZYC_STATIC needs Debian's toolchain: no Debian package holds ${path}")
    endif()
    set(${out} "${said}" PARENT_SCOPE)
endfunction()
linked_package(KSIEZYC_LIBC libc.a)
linked_package(KSIEZYC_LIBSTDCXX libstdc++.a)
download_name(KSIEZYC_SOURCE_DOWNLOAD source)
configure_file(${CMAKE_CURRENT_LIST_DIR}/NOTICES.in ${CMAKE_CURRENT_BINARY_DIR}/NOTICES @ONLY)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG
    ${CMAKE_CURRENT_BINARY_DIR}/NOTICES
    DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT linux EXCLUDE_FROM_ALL)
