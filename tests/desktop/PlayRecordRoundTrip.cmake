# A headless run that replays a touch file and records the touches at the same time writes back
# the file it played: the replay goes in through the input adapter, with each touch's own time,
# and the recorder writes what the adapter delivered.
include(${CMAKE_CURRENT_LIST_DIR}/LauncherRun.cmake)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# A tap, a slow drag with times between frames, and a flick, in the form the recorder writes.
set(touches
  "{\"t\": 0, \"kind\": \"down\", \"x\": 100, \"y\": 200}"
  "{\"t\": 50, \"kind\": \"up\", \"x\": 100, \"y\": 200}"
  "{\"t\": 1000.25, \"kind\": \"down\", \"x\": 180, \"y\": 320}"
  "{\"t\": 1010, \"kind\": \"move\", \"x\": 181.5, \"y\": 330}"
  "{\"t\": 1010, \"kind\": \"move\", \"x\": 183, \"y\": 340}"
  "{\"t\": 1400, \"kind\": \"move\", \"x\": 190, \"y\": 600}"
  "{\"t\": 1416.67, \"kind\": \"up\", \"x\": 190, \"y\": 600}"
  "{\"t\": 2000, \"kind\": \"down\", \"x\": 300, \"y\": 600}"
  "{\"t\": 2017, \"kind\": \"move\", \"x\": 300, \"y\": 400}"
  "{\"t\": 2034, \"kind\": \"up\", \"x\": 300, \"y\": 100}"
)
string(REPLACE ";" "\n" played "${touches}")
string(APPEND played "\n")
file(WRITE "${WORK_DIR}/played.jsonl" "${played}")

qz_launch(run --size 360x640 --seed 1 --play "${WORK_DIR}/played.jsonl" --record "${WORK_DIR}/recorded.jsonl" --frames 150)
file(READ "${WORK_DIR}/recorded.jsonl" recorded)
if(NOT recorded STREQUAL played)
  message(FATAL_ERROR "recorded touches differ from the played ones\nplayed:\n${played}\nrecorded:\n${recorded}")
endif()
