# Runs one fuzzer from a fresh scratch corpus (new inputs go there, never into the seeds),
# so that a fixed seed and run count give the same run every time.
#   cmake -DFUZZER=... -DSCRATCH=... -DSEEDS=... [-DDICT=...] -DRUNS=... -P RunFuzzer.cmake
# Further seed folders may come in UNDULO_FUZZ_SEEDS (the shipped files, for one).
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
set(dictionary)
if(DICT)
    set(dictionary -dict=${DICT})
endif()
set(seeds)
if(IS_DIRECTORY ${SEEDS})
    list(APPEND seeds ${SEEDS})
endif()
if(DEFINED ENV{UNDULO_FUZZ_SEEDS})
    list(APPEND seeds $ENV{UNDULO_FUZZ_SEEDS})
endif()
execute_process(
    COMMAND ${FUZZER} -seed=1 -runs=${RUNS} -max_len=8192 -timeout=10 -rss_limit_mb=2048
            ${dictionary} -print_final_stats=1 ${SCRATCH} ${seeds}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed (${result})")
endif()
