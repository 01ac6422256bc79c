# Included by tests/CMakeLists.txt when cross-building for Windows: GoogleTest built from its
# sources with the cross compiler, and Wine to run the tests. The unit tests share one Wine
# prefix in the build folder, which the build makes; each end-to-end test module makes its own.
find_program(DEMO_WINE wine REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(DEMO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest's sources (Debian's googletest package), built with the cross compiler")
set(BUILD_GMOCK OFF CACHE BOOL "")
set(INSTALL_GTEST OFF CACHE BOOL "")
add_subdirectory("${DEMO_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)

# Targets defined from here on run under Wine in CTest, also for gtest_discover_tests(). The
# prefix is made by the build, so that listing the tests finds it ready.
set(wine_prefix "${CMAKE_BINARY_DIR}/tests/wine-prefix")
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh" "${wine_prefix}")
add_custom_command(
    OUTPUT "${wine_prefix}/.initialised"
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR}
    COMMENT "Making the Wine prefix for the unit tests"
    VERBATIM)
add_custom_target(wine_prefix ALL DEPENDS "${wine_prefix}/.initialised")

# The executable as a file: a Windows program that needs no DLL beyond the system's, with its icon.
include(PythonTest)
demo_add_python_test(NAME windows_executable MODULE wine/check_executable.py LABELS wine package
    TIMEOUT 60 ARGS --objdump "${CMAKE_OBJDUMP}" --exe $<TARGET_FILE:Demoprogramm>)
# Its icon and version resources read back with Debian's pefile.
demo_add_python_test(NAME windows_exe_resources MODULE wine/test_exe_resources.py
    LABELS wine package TIMEOUT 60
    ARGS --exe $<TARGET_FILE:Demoprogramm> --xpm "${PROJECT_SOURCE_DIR}/app/MAINICON.xpm"
        --version "${PROJECT_VERSION}")

# The toolkit part in-process, on a virtual display of its own in a Wine prefix of its own.
add_executable(Win32Tests "${CMAKE_CURRENT_LIST_DIR}/Win32Test.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/Win32LookTest.cpp" $<TARGET_OBJECTS:app_resources>)
target_compile_definitions(Win32Tests PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
target_link_libraries(Win32Tests PRIVATE
    mainwindow components_win32 test_facts GTest::gtest_main project_options project_warnings)
add_test(NAME win32_window
    COMMAND "${CMAKE_CURRENT_LIST_DIR}/with-wine-prefix.sh" "${CMAKE_CURRENT_LIST_DIR}/with-xvfb.sh"
        wine $<TARGET_FILE:Win32Tests>)
# Without a window manager Wine waits up to two seconds for each window it hides.
set_tests_properties(win32_window PROPERTIES TIMEOUT 180 LABELS "wine;win32"
    ENVIRONMENT "DEMO_PROGRAM_EXE=$<TARGET_FILE:Demoprogramm>")

# What the user sees, again with Wine's screen at every other scale a user sets (125 % to 200 %),
# on a screen as large as such resolutions come with, which holds the window at twice its size.
foreach(dpi 120 144 168 192)
    add_test(NAME win32_look_${dpi}dpi
        COMMAND "${CMAKE_CURRENT_LIST_DIR}/with-wine-prefix.sh"
            "${CMAKE_CURRENT_LIST_DIR}/with-logpixels.sh" ${dpi}
            "${CMAKE_CURRENT_LIST_DIR}/with-xvfb.sh" wine $<TARGET_FILE:Win32Tests>
            --gtest_filter=Win32Look.*:Win32Manifest.*)
    set_tests_properties(win32_look_${dpi}dpi PROPERTIES TIMEOUT 180 LABELS "wine;win32"
        ENVIRONMENT "DEMO_PROGRAM_EXE=$<TARGET_FILE:Demoprogramm>;DEMO_XVFB_SCREEN=2560x1600x24")
endforeach()
