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
)
foreach(case IN LISTS usageCases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 pattern)
  list(GET fields 2 args)
  string(REPLACE "," ";" args "${args}")
  expect_refusal("${name}" 2 "${pattern}" --screenshot "${shot}" ${args})
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
