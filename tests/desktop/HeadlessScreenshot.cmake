# Runs the launcher headless for a few frames and checks that the screenshot is a PNG of the
# stage's size, and that standard error holds plain log lines only (the demo server's JSON
# records stay in their files in the data directory).
set(width 180)
set(height 320)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(shot "${WORK_DIR}/shot.png")

execute_process(
  COMMAND "${LAUNCHER}" --headless --size ${width}x${height} --frames 5 --screenshot "${shot}" --data-dir "${WORK_DIR}/data"
    --master-url http://127.0.0.1:9/master.csv
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "launcher exited with ${code}\nstdout: ${out}\nstderr: ${err}")
endif()
if(err MATCHES "(^|\n)[{[]" OR err MATCHES "ALSA lib")
  message(FATAL_ERROR "standard error holds more than plain log lines:\n${err}")
endif()
if(NOT EXISTS "${WORK_DIR}/data/demo-server.jsonl")
  message(FATAL_ERROR "no demo-server.jsonl in the data directory; stderr: ${err}")
endif()
if(NOT EXISTS "${shot}")
  message(FATAL_ERROR "no screenshot at ${shot}; stderr: ${err}")
endif()

# The PNG signature, then the IHDR chunk whose first two fields are the width and height.
file(READ "${shot}" header LIMIT 24 HEX)
string(SUBSTRING "${header}" 0 16 signature)
string(SUBSTRING "${header}" 24 8 chunk)
if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT chunk STREQUAL "49484452")
  message(FATAL_ERROR "not a PNG file: ${header}")
endif()
string(SUBSTRING "${header}" 32 8 widthHex)
string(SUBSTRING "${header}" 40 8 heightHex)
math(EXPR pngWidth "0x${widthHex}")
math(EXPR pngHeight "0x${heightHex}")
if(NOT pngWidth EQUAL width OR NOT pngHeight EQUAL height)
  message(FATAL_ERROR "screenshot is ${pngWidth}x${pngHeight}, the stage ${width}x${height}")
endif()
