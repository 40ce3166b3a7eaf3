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
# Made by its file name alone in its folder: dlltool names the library's own symbols after
# the path it is given, which would write the build folder into the program.
get_filename_component(folder ${OUTPUT} DIRECTORY)
get_filename_component(name ${OUTPUT} NAME)
execute_process(COMMAND ${DLLTOOL} --input-def ${DEF} --output-delaylib ${name} --kill-at
                WORKING_DIRECTORY ${folder} RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${DLLTOOL} could not make ${OUTPUT}")
endif()
