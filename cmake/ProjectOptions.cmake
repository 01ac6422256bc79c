# Settings every target of the project links to, instead of global flags.
add_library(project_options INTERFACE)
add_library(Demoprogramm::options ALIAS project_options)
target_compile_features(project_options INTERFACE cxx_std_20)
set_target_properties(project_options PROPERTIES INTERFACE_CXX_EXTENSIONS OFF)

add_library(project_warnings INTERFACE)
add_library(Demoprogramm::warnings ALIAS project_warnings)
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
