# Cross-building for another Linux architecture with Debian's cross
# compilers; what is built runs under qemu-user, so every test runs too.
# KSIEZYC_DEBIAN_ARCH names the target by its Debian architecture (the
# package's Architecture); its GNU triple (g++-TRIPLE) and how qemu-user
# runs it come from its row of the table of architectures beside this file:
#   KSIEZYC_DEBIAN_ARCH=arm64 cmake --workflow --preset linux
include(${CMAKE_CURRENT_LIST_DIR}/architecture.cmake)
if(NOT KSIEZYC_DEBIAN_ARCH)
    message(FATAL_ERROR "set KSIEZYC_DEBIAN_ARCH to a Debian architecture of "
        "${CMAKE_CURRENT_LIST_DIR}/architectures, e.g. "
        "KSIEZYC_DEBIAN_ARCH=arm64 cmake --workflow --preset linux")
endif()
# Checks that CMake compiles in projects of their own need it as well.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KSIEZYC_DEBIAN_ARCH)

ksiezyc_architecture(${KSIEZYC_DEBIAN_ARCH} debian triple qemu)
set(CMAKE_SYSTEM_NAME Linux)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR ${triple})
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)
find_program(crossCompiler ${CMAKE_CXX_COMPILER})
if(NOT crossCompiler)
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} not found: install g++-${triple}")
endif()

# Libraries and headers come from the target's tree only; programs run at
# build time are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(qemuUser ${qemu})
if(NOT qemuUser)
    message(FATAL_ERROR "${qemu} not found: install qemu-user")
endif()
# qemu-user, on the oldest processor the architecture's downloads claim,
# with the cross compiler's libraries.
ksiezyc_launcher(${KSIEZYC_DEBIAN_ARCH} built CMAKE_CROSSCOMPILING_EMULATOR)
