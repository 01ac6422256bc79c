# Run at install time (install(CODE) includes it): installs the menu entry DESKTOP_ENTRY_FILE
# into DESKTOP_ENTRY_DESTINATION below the prefix, with its Exec= naming DESKTOP_ENTRY_EXECUTABLE
# by its bare name where the prefix is /usr, whose bin is on every PATH (as Debian wants it), and
# by its absolute path in any other prefix (~/.local, /opt/...), whose bin a session's PATH may
# lack. DESKTOP_ENTRY_STAGING is a folder for the rewritten entry.
set(exec "${DESKTOP_ENTRY_EXECUTABLE}")
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(exec "${CMAKE_INSTALL_PREFIX}/bin/${exec}")
    if(NOT exec MATCHES "^[A-Za-z0-9/._+-]+$")
        # Quoted as desktop entries require: backslash, double quote, backtick and
        # dollar escaped by a backslash inside the quotes, then each backslash doubled because
        # the value is a string, and % written %%.
        string(REGEX REPLACE "([\\\"`$])" "\\\\\\1" exec "${exec}")
        string(REPLACE "\\" "\\\\" exec "${exec}")
        string(REPLACE "%" "%%" exec "${exec}")
        set(exec "\"${exec}\"")
    endif()
endif()
file(READ "${DESKTOP_ENTRY_FILE}" entry)
string(REGEX REPLACE "\nExec=[^\n]*" "\nExec=${exec}" entry "${entry}")
get_filename_component(name "${DESKTOP_ENTRY_FILE}" NAME)
file(WRITE "${DESKTOP_ENTRY_STAGING}/${name}" "${entry}")
file(INSTALL "${DESKTOP_ENTRY_STAGING}/${name}"
    DESTINATION "${CMAKE_INSTALL_PREFIX}/${DESKTOP_ENTRY_DESTINATION}")
