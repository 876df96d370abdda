# A window run (here on SDL's offscreen driver) with the system's own audio choice prints plain
# log lines only: no JSON records of the demo server, and none of libasound's complaints on a
# machine without a sound card.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=SDL_AUDIODRIVER SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software
    "${LAUNCHER}" --size 180x320 --frames 5 --data-dir "${WORK_DIR}/data"
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "launcher exited with ${code}\nstderr: ${err}")
endif()
if(err MATCHES "(^|\n)[{[]" OR err MATCHES "ALSA lib")
  message(FATAL_ERROR "standard error holds more than plain log lines:\n${err}")
endif()
if(NOT err MATCHES "(^|\n)demo server: content at http://127\\.0\\.0\\.1:[0-9]+/demo/")
  message(FATAL_ERROR "no plain line for the demo server:\n${err}")
endif()

# --help, the one run that prints to standard output, names the command people type.
execute_process(COMMAND "${LAUNCHER}" --help RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
if(NOT code EQUAL 0 OR NOT out MATCHES "^Usage: \\./run " OR NOT err STREQUAL "")
  message(FATAL_ERROR "--help exited with ${code}\nstdout: ${out}\nstderr: ${err}")
endif()
