# Builds the Debian package afresh into DEB_DIR, so that the tests find only this build's .deb.
file(REMOVE_RECURSE "${DEB_DIR}")
execute_process(COMMAND "${CPACK}" -G DEB -B "${DEB_DIR}" --config "${CONFIG}"
    RESULT_VARIABLE result)
if(result)
    message(FATAL_ERROR "cpack failed: ${result}")
endif()
