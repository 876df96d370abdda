# --level is checked against the content once it is loaded: past the last level of the demo's 18
# it is refused with exit 2 and one line, as --level 0 is before a window opens; the last level
# itself starts.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(
  COMMAND "${LAUNCHER}" --headless --fast --level 99 --frames 3000 --data-dir "${WORK_DIR}/data" --screenshot "${WORK_DIR}/shot.png"
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT code EQUAL 2)
  message(FATAL_ERROR "--level 99 exited with ${code}, expected 2\nstderr: ${err}")
endif()
if(NOT err MATCHES "(^|\n)qz: bad value '99' for --level: the content has 18 levels \\(1 to 18\\)\n")
  message(FATAL_ERROR "no refusal line for --level 99:\n${err}")
endif()
if(EXISTS "${WORK_DIR}/shot.png")
  message(FATAL_ERROR "--level 99 wrote a screenshot")
endif()

execute_process(
  COMMAND "${LAUNCHER}" --headless --fast --level 18 --frames 600 --data-dir "${WORK_DIR}/data18"
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT code EQUAL 0 OR err MATCHES "bad value")
  message(FATAL_ERROR "--level 18 exited with ${code}\nstderr: ${err}")
endif()
