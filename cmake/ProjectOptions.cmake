# Settings every target of the project links to, instead of global flags.
add_library(project_options INTERFACE)
target_compile_features(project_options INTERFACE cxx_std_20)
set_target_properties(project_options PROPERTIES INTERFACE_CXX_EXTENSIONS OFF)

add_library(project_warnings INTERFACE)
target_compile_options(project_warnings INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wconversion -Wshadow
        -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual>)

option(DEMO_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
if(DEMO_WARNINGS_AS_ERRORS)
    target_compile_options(project_warnings INTERFACE $<$<CXX_COMPILER_ID:GNU,Clang>:-Werror>)
endif()

option(DEMO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(DEMO_SANITIZE)
    target_compile_options(project_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(project_options INTERFACE -fsanitize=address,undefined)
endif()

# Coverage for libFuzzer in every library of the project, so that a fuzz target (tests/fuzz)
# learns which inputs reach new code; the target itself links libFuzzer's main. Clang only.
option(DEMO_FUZZ "Build the fuzz targets (clang, libFuzzer) instead of the test suites" OFF)
if(DEMO_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "DEMO_FUZZ needs clang (libFuzzer); the fuzz preset chooses it.")
    endif()
    target_compile_options(project_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# The hardening Debian builds its packages with (dpkg-buildflags with hardening=+all): stack
# protector, checked format strings, fortified library calls and a read-only, eagerly bound
# relocation table. For the ELF programs only; on Windows the linker's defaults stand.
add_library(project_hardening INTERFACE)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(project_hardening INTERFACE
        -fstack-protector-strong -Wformat -Werror=format-security)
    # The fortified calls need optimisation, and the sanitizers check the same calls themselves.
    # Some compilers define _FORTIFY_SOURCE already: undefine it first so that level 2 holds.
    if(NOT DEMO_SANITIZE)
        target_compile_options(project_hardening INTERFACE
            $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
    endif()
    target_link_options(project_hardening INTERFACE LINKER:-z,relro LINKER:-z,now)
endif()
target_link_libraries(project_options INTERFACE project_hardening)
