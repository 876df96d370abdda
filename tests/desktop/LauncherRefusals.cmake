# Ways the launcher refuses to start: each gives its exit code and exactly one line on stderr that
# says what to do, and writes no screenshot. All runs have no display (and no display-free driver
# from the environment), so a refusal of options must come before any attempt to open a window.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(shot "${WORK_DIR}/shot.png")
set(failures "")

# Runs the launcher with `args` and checks the exit code and the single stderr line.
function(expect_refusal name expectedCode pattern)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER
      "${LAUNCHER}" ${ARGN}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  string(REGEX REPLACE "\n$" "" line "${err}")
  if(NOT code EQUAL expectedCode)
    string(APPEND failures "${name}: exit ${code}, expected ${expectedCode}; stderr: ${err}\n")
  elseif(line MATCHES "\n")
    string(APPEND failures "${name}: more than one line on stderr: ${err}\n")
  elseif(NOT line MATCHES "${pattern}")
    string(APPEND failures "${name}: stderr '${line}' does not match '${pattern}'\n")
  elseif(EXISTS "${shot}")
    string(APPEND failures "${name}: wrote a screenshot\n")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

expect_refusal("no display" 1
  "^qz: no display found. run with --headless, or under Xvfb: Xvfb :99 & DISPLAY=:99 \\./run$"
  --frames 1 --screenshot "${shot}" --data-dir "${WORK_DIR}/data")

# name | pattern of the stderr line | arguments separated by commas; all exit with 2.
set(usageCases
  "unknown option|^qz: unknown option '--fullscreen'|--fullscreen"
  "size without height|^qz: bad value '540' for --size|--size,540"
  "size of zero|^qz: bad value '0x960' for --size|--size=0x960"
  "frames not a number|^qz: bad value 'ten' for --frames|--headless,--frames,ten"
  "frames of zero|^qz: bad value '0' for --frames|--frames=0"
  "missing value|^qz: option --screenshot needs a value|--headless,--screenshot"
  "option as a value|^qz: option --data-dir needs a value|--data-dir,--headless"
  "value on a flag|^qz: option --headless takes no value|--headless=yes"
  "master url not http|^qz: bad value 'file:///etc/passwd' for --master-url|--master-url,file:///etc/passwd"
  "locale with a slash|^qz: bad value '../en' for --locale|--locale,../en"
  "landscape stage|^qz: bad value '960x540' for --size: the app is laid out for portrait: the width must not exceed the height|--size,960x540"
  "side over the limit|^qz: bad value '540x20000' for --size: .*at most 16384|--size,540x20000"
  "level zero|^qz: bad value '0' for --level: expects a level number from 1$|--level,0"
  "seed not a number|^qz: bad value 'abc' for --seed: expects a whole number from 0$|--seed,abc"
  "fast in a window|^qz: --fast needs --headless|--fast"
  "hits sent without a sheet|^qz: --send-hits needs --master-url|--headless,--send-hits"
)
foreach(case IN LISTS usageCases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 pattern)
  list(GET fields 2 args)
  string(REPLACE "," ";" args "${args}")
  expect_refusal("${name}" 2 "${pattern}" --screenshot "${shot}" ${args})
endforeach()

# Files named on the command line are checked before a window would open: a data directory that
# is a file, a replay that cannot be read or holds a mistake (with its line), a recording that
# cannot be written.
file(WRITE "${WORK_DIR}/afile" "not a directory")
file(WRITE "${WORK_DIR}/bad.jsonl" "{\"t\": 0, \"kind\": \"down\", \"x\": 1, \"y\": 1}\n\n{\"t\": 9, \"kind\": \"lift\", \"x\": 1, \"y\": 1}\n")
set(data "${WORK_DIR}/data")
expect_refusal("data dir is a file" 2 "^qz: --data-dir .*/afile is a file, not a directory$"
  --headless --screenshot "${shot}" --data-dir "${WORK_DIR}/afile")
expect_refusal("data dir below a file" 2 "^qz: --data-dir .*/afile/sub cannot be created: "
  --headless --screenshot "${shot}" --data-dir "${WORK_DIR}/afile/sub")
expect_refusal("play file missing" 2 "^qz: --play .*/missing.jsonl: cannot be read$"
  --headless --screenshot "${shot}" --data-dir "${data}" --play "${WORK_DIR}/missing.jsonl")
expect_refusal("play file with a bad line" 2 "^qz: --play .*/bad.jsonl:3: \"kind\" must be \"down\""
  --headless --screenshot "${shot}" --data-dir "${data}" --play "${WORK_DIR}/bad.jsonl")
expect_refusal("record file not writable" 2 "^qz: --record .*/afile/out.jsonl: cannot be written$"
  --headless --screenshot "${shot}" --data-dir "${data}" --record "${WORK_DIR}/afile/out.jsonl")

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
