# Runs one fuzzer from a fresh scratch corpus (new inputs go there, never into the seeds),
# so that a fixed seed and run count give the same run every time.
#   cmake -DFUZZER=... -DSCRATCH=... -DSEEDS=... -DDICT=... -DRUNS=... -P RunFuzzer.cmake
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(
    COMMAND ${FUZZER} -seed=1 -runs=${RUNS} -max_len=8192 -timeout=10 -rss_limit_mb=2048
            -dict=${DICT} -print_final_stats=1 ${SCRATCH} ${SEEDS}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed (${result})")
endif()
