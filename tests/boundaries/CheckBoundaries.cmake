# Builds each probe (NAME=builds|fails=HEADER) in the build tree BINARY_DIR and fails when a
# probe that should build does not, or one that should fail builds or fails on anything but
# its own include.
set(wrong)
foreach(probe IN LISTS PROBES)
    string(REPLACE "=" ";" fields "${probe}")
    list(GET fields 0 name)
    list(GET fields 1 expect)
    list(GET fields 2 header)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} --target ${name}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(expect STREQUAL "builds" AND NOT result EQUAL 0)
        string(APPEND wrong "${name}: ${header} should be reachable but is not:\n${output}\n")
    elseif(expect STREQUAL "fails" AND result EQUAL 0)
        string(APPEND wrong "${name}: ${header} should be out of reach but was included\n")
    elseif(expect STREQUAL "fails" AND NOT output MATCHES "${header}: No such file")
        string(APPEND wrong "${name}: failed for another reason than ${header}:\n${output}\n")
    endif()
endforeach()
if(wrong)
    message(FATAL_ERROR "${wrong}")
endif()
