# demo_embed_text(<target> <file> <namespace> <symbol>)
#
# Compiles a text file into <target> as `const std::string_view <namespace>::<symbol>`, so that
# the program reads nothing from disk at run time. The file is re-embedded whenever it changes.
function(demo_embed_text target file namespace symbol)
    get_filename_component(source "${file}" ABSOLUTE)
    set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded_${symbol}.cpp")
    add_custom_command(
        OUTPUT "${output}"
        COMMAND "${CMAKE_COMMAND}" -DINPUT=${source} -DOUTPUT=${output}
                -DNAMESPACE=${namespace} -DSYMBOL=${symbol}
                -P "${PROJECT_SOURCE_DIR}/cmake/EmbedTextScript.cmake"
        DEPENDS "${source}" "${PROJECT_SOURCE_DIR}/cmake/EmbedTextScript.cmake"
        COMMENT "Embedding ${file}"
        VERBATIM)
    target_sources(${target} PRIVATE "${output}")
endfunction()
