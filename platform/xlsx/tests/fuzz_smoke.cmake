# Builds the fuzz preset and runs the reader's fuzz target for a short while over the hostile
# test workbooks and one ordinary workbook. Run by CTest with SOURCE, PYTHON, SCRIPT and WORK.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/seeds ${WORK}/corpus)

execute_process(COMMAND ${CMAKE_COMMAND} --preset fuzz WORKING_DIRECTORY ${SOURCE}
                OUTPUT_QUIET RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring the fuzz preset failed: ${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build --preset fuzz -j2 --target fuzz_xlsx WORKING_DIRECTORY ${SOURCE}
                OUTPUT_VARIABLE out RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building the fuzz target failed: ${out}${err}")
endif()

execute_process(COMMAND ${PYTHON} ${SCRIPT} hostile ${WORK}/seeds RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "writing the seed workbooks failed")
endif()
file(REMOVE ${WORK}/seeds/bomb.xlsx ${WORK}/seeds/huge_sst.xlsx)  # large; their limits are tested directly
file(WRITE ${WORK}/ordinary.json [=[{"sheets": [{"name": "S", "rows": [["A.1", {"inline": "Galian 1 m3"}],
  ["A.1", "Bahan", "Pasir", "m3", 1e-05, {"f": "A1", "v": "2"}, true]]}]}]=])
execute_process(COMMAND ${PYTHON} ${SCRIPT} ${WORK}/ordinary.json ${WORK}/seeds/ordinary.xlsx RESULT_VARIABLE rc)
file(REMOVE ${WORK}/seeds/ordinary.xlsx.json)

execute_process(COMMAND ${SOURCE}/build/fuzz/fuzz/fuzz_xlsx -max_total_time=20 -rss_limit_mb=512 -timeout=10
                        ${WORK}/corpus ${WORK}/seeds
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the fuzz target found a fault:\n${err}")
endif()
message(STATUS "fuzz_xlsx: 20 s without a fault")
