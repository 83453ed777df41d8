# The committed reference asset is exactly what its generator writes.
# Run by CTest with PYTHON, SCRIPT, ASSET and OUT.
execute_process(COMMAND ${PYTHON} ${SCRIPT} ${OUT} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "generator failed: ${err}")
endif()
file(SHA256 ${ASSET} committed)
file(SHA256 ${OUT} generated)
if(NOT committed STREQUAL generated)
  message(FATAL_ERROR "app/assets/data/sni_analysis.json differs from what scripts/gen_sni_analysis.py writes; run the script")
endif()
message(STATUS "${out}")
