# Python tests and tools, which import the outside tests' harness (tests/harness) as the package
# `harness`. They run with Debian's python3: the harness needs python3-xlib and the accessibility
# tests pyatspi, which another python3 on PATH (pyenv's, say) lacks.
include_guard(GLOBAL)

set(DEMO_PYTHON3 /usr/bin/python3 CACHE FILEPATH
    "A python3 that can import Xlib (python3-xlib) and, for the accessibility tests, pyatspi")
# The guard above runs this file once; what it finds is kept for every folder that includes it.
execute_process(COMMAND "${DEMO_PYTHON3}" -c "import Xlib"
    RESULT_VARIABLE no_xlib OUTPUT_QUIET ERROR_QUIET)
set(DEMO_PYTHON_NO_XLIB "${no_xlib}" CACHE INTERNAL "")

# Where `import harness` finds it.
set(DEMO_PYTHONPATH "${PROJECT_SOURCE_DIR}/tests" CACHE INTERNAL "")
# A command line that runs a Python script of the project with the harness importable.
set(DEMO_PYTHON_COMMAND "${CMAKE_COMMAND}" -E env "PYTHONPATH=${DEMO_PYTHONPATH}"
    "${DEMO_PYTHON3}" CACHE INTERNAL "")

# demo_add_python_test(NAME name MODULE script.py LABELS label... TIMEOUT seconds
#     [PROGRAM] [EXE path] [OUT folder] [ARGS argument...] [WRAPPER command...]
#     [PYTHON_OPTIONS option...] [ENVIRONMENT VAR=value...] [PROPERTIES property value...])
# Declares a test that runs MODULE (relative to the current source folder) with DEMO_PYTHON3.
# PROGRAM passes the harness the built program (or EXE), the folder for its pictures and logs
# (OUT, by default the current build folder; logs and failures go under the test's NAME) and
# the information text's build settings. WRAPPER goes in front of python3 (a Wine prefix of
# its own, say).
function(demo_add_python_test)
    cmake_parse_arguments(PARSE_ARGV 0 arg "PROGRAM" "NAME;MODULE;TIMEOUT;EXE;OUT"
        "LABELS;ARGS;WRAPPER;PYTHON_OPTIONS;ENVIRONMENT;PROPERTIES")
    if(NOT arg_NAME OR NOT arg_MODULE OR NOT arg_LABELS OR NOT arg_TIMEOUT)
        message(FATAL_ERROR "demo_add_python_test needs NAME, MODULE, LABELS and TIMEOUT")
    endif()
    if(DEMO_PYTHON_NO_XLIB)
        message(FATAL_ERROR "${DEMO_PYTHON3} cannot import Xlib: the Python tests need "
            "python3-xlib (scripts/install-deps.sh --test installs it), or set DEMO_PYTHON3")
    endif()
    set(program_args)
    if(arg_PROGRAM OR arg_EXE)
        if(NOT arg_EXE)
            set(arg_EXE "$<TARGET_FILE:Demoprogramm>")
        endif()
        if(NOT arg_OUT)
            set(arg_OUT "${CMAKE_CURRENT_BINARY_DIR}")
        endif()
        set(program_args --exe "${arg_EXE}" --out "${arg_OUT}" --test-name ${arg_NAME}
            # The information dialog shows these two build settings.
            "--info-author=${DEMO_INFO_AUTHOR}" "--info-contact=${DEMO_INFO_CONTACT}")
    endif()
    add_test(NAME ${arg_NAME}
        COMMAND ${arg_WRAPPER} "${DEMO_PYTHON3}" ${arg_PYTHON_OPTIONS}
            "${CMAKE_CURRENT_SOURCE_DIR}/${arg_MODULE}" ${program_args} ${arg_ARGS})
    set_tests_properties(${arg_NAME} PROPERTIES
        LABELS "${arg_LABELS}" TIMEOUT ${arg_TIMEOUT}
        ENVIRONMENT "PYTHONPATH=${DEMO_PYTHONPATH};${arg_ENVIRONMENT}" ${arg_PROPERTIES})
endfunction()
