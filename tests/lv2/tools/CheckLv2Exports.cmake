# The LV2 library exports its two entry points and nothing else:
#   cmake -DNM=nm -DLIBRARY=Undulo_lv2.so -P CheckLv2Exports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE listing
                RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${NM} cannot read ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(names)
foreach(line ${lines})
    string(REGEX REPLACE "^.* " "" name "${line}")
    list(APPEND names ${name})
endforeach()
list(SORT names)
if(NOT names STREQUAL "lv2_descriptor;lv2ui_descriptor")
    message(FATAL_ERROR "${LIBRARY} exports: ${names}")
endif()
message(STATUS "exports: ${names}")
