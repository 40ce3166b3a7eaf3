# Makes a delay-load import library of a system library from MinGW's own import library:
# every function the import library offers, by the same link-time names, bound by the
# system's delay-load helper on its first call instead of by the loader at start.
# cmake -DNM=... -DDLLTOOL=... -DIMPORT_LIBRARY=... -DDLL=USER32.dll -DDEF=... -DOUTPUT=... -P
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${NM} -g ${IMPORT_LIBRARY} OUTPUT_VARIABLE symbols
                RESULT_VARIABLE failed ERROR_QUIET)
if(failed)
    message(FATAL_ERROR "${NM} -g ${IMPORT_LIBRARY} failed")
endif()
# 32-bit names carry one more leading underscore than the function's own name.
string(REGEX MATCHALL " I __imp__?[A-Za-z0-9_@?$]+" imports "${symbols}")
set(def "LIBRARY ${DLL}\nEXPORTS\n")
foreach(import IN LISTS imports)
    string(REGEX REPLACE "^ I __imp_" "" name "${import}")
    if(X86)
        string(REGEX REPLACE "^_" "" name "${name}")
    endif()
    string(APPEND def "    ${name}\n")
endforeach()
file(WRITE ${DEF} "${def}")
execute_process(COMMAND ${DLLTOOL} --input-def ${DEF} --output-delaylib ${OUTPUT} --kill-at
                RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${DLLTOOL} could not make ${OUTPUT}")
endif()
