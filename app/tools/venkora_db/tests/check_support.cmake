# Helpers of the venkora-db checks (included by the check_*.cmake scripts).
# SQLITE is the sqlite3 command line program, TOOL the venkora-db program.

# Stops the check with `what` when `actual` is not `expected`.
function(expect what actual expected)
  if(NOT "${actual}" STREQUAL "${expected}")
    message(FATAL_ERROR "${what}: expected [${expected}], got [${actual}]")
  endif()
endfunction()

# Runs `query` on `file` with sqlite3; its output, without the trailing newline, goes to `out`.
function(sql file query out)
  execute_process(COMMAND ${SQLITE} ${file} "${query}" OUTPUT_VARIABLE v OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE rc)
  expect("sqlite3 ${query}" "${rc}" "0")
  set(${out} "${v}" PARENT_SCOPE)
endfunction()

# Runs venkora-db (TOOL) with the arguments given; its standard output, error
# output and exit code go to `out`, `err` and `rc` of the caller.
function(tool)
  execute_process(COMMAND ${TOOL} ${ARGN} OUTPUT_VARIABLE o ERROR_VARIABLE e RESULT_VARIABLE r)
  set(out "${o}" PARENT_SCOPE)
  set(err "${e}" PARENT_SCOPE)
  set(rc "${r}" PARENT_SCOPE)
endfunction()
