# Installs the tests' npm packages into TARGET as package-lock.json pins them, once per lock.
file(MAKE_DIRECTORY "${TARGET}")
set(stamp "${TARGET}/node_modules/.package-lock.json")
if(EXISTS "${stamp}" AND NOT "${SOURCE}/package-lock.json" IS_NEWER_THAN "${stamp}")
    return()
endif()
configure_file("${SOURCE}/package.json" "${TARGET}/package.json" COPYONLY)
configure_file("${SOURCE}/package-lock.json" "${TARGET}/package-lock.json" COPYONLY)
execute_process(COMMAND "${NPM}" ci --no-audit --no-fund --ignore-scripts
    WORKING_DIRECTORY "${TARGET}" RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "npm ci failed")
endif()
