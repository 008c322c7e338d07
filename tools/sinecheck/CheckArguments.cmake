# undulo-sinecheck's command line: --help and -h print the usage (exit 0), a bad argument is
# refused with the usage line (exit 2) before any checking starts, a short range runs.
#   cmake -DSINECHECK=... -P CheckArguments.cmake
function(expect expected_code expected_text)
    execute_process(COMMAND ${SINECHECK} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out
                    ERROR_VARIABLE err TIMEOUT 60)
    if(NOT code STREQUAL "${expected_code}")
        message(FATAL_ERROR "undulo-sinecheck ${ARGN}: exit ${code}, expected ${expected_code}\n${out}${err}")
    endif()
    string(FIND "${out}${err}" "${expected_text}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "undulo-sinecheck ${ARGN}: no '${expected_text}' in\n${out}${err}")
    endif()
endfunction()

expect(0 "usage: undulo-sinecheck [THREADS [FIRST COUNT]]" --help)
expect(0 "usage: undulo-sinecheck [THREADS [FIRST COUNT]]" -h)
expect(2 "THREADS must be a whole number from 1 to 1024\nusage: undulo-sinecheck" word)
expect(2 "THREADS must be a whole number" 0)
expect(2 "THREADS must be a whole number" 4x)
expect(2 "THREADS must be a whole number" -3)
expect(2 "expects no argument, THREADS, or THREADS FIRST COUNT" 1 0)
expect(2 "expects no argument" 1 0 1 1)
expect(2 "FIRST must be a bit pattern" 1 0x100000000 1)
expect(2 "COUNT must be a whole number" 1 0xFFFFFFFF 2)
expect(2 "COUNT must be a whole number" 1 0 0)
expect(0 "mismatches: scalar 0, block 0" 2 0x3F800000 4096)
