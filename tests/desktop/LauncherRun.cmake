# Helpers for tests that run the launcher headless and read what it left in its data directory.
# A test script includes this file and is run with -DLAUNCHER=<qz_desktop> -DWORK_DIR=<dir>
# (and -DSOURCE_DIR=<repository> when it needs fixtures), e.g. a replay that plays a level:
#
#   include(${CMAKE_CURRENT_LIST_DIR}/LauncherRun.cmake)
#   qz_launch(run1 --seed 7 --level 1 --play ${SOURCE_DIR}/tests/desktop/play/level1.jsonl --frames 1800)
#   qz_recorded_lines(hits run1 demo-research.jsonl)   # one entry a hit, without receive times
#   list(LENGTH hits count)
#
# Every run is --headless --fast (app time 1/60 s a frame, no pacing) in a fresh data directory
# ${WORK_DIR}/<name>; the demo server's recordings land there.

# Runs the launcher; a non-zero exit fails the test with its output.
function(qz_launch name)
  set(dataDir "${WORK_DIR}/${name}")
  file(REMOVE_RECURSE "${dataDir}")
  execute_process(
    COMMAND "${LAUNCHER}" --headless --fast --data-dir "${dataDir}" ${ARGN}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "launcher run '${name}' (${ARGN}) exited with ${code}\nstdout: ${out}\nstderr: ${err}")
  endif()
  set(QZ_LAUNCH_STDERR "${err}" PARENT_SCOPE)
endfunction()

# The lines of one of the run's JSON-lines files, sorted, each without its "received" time (the
# only field that differs between two identical runs), as a CMake list in `out`. Semicolons in
# the lines are kept as "<semicolon>" so that they do not split entries. Missing file: empty.
function(qz_recorded_lines out name file)
  set(path "${WORK_DIR}/${name}/${file}")
  set(lines "")
  if(EXISTS "${path}")
    file(READ "${path}" text)
    string(REGEX REPLACE ",?\"received\":\"[^\"]*\"" "" text "${text}")
    string(REPLACE "{," "{" text "${text}")
    string(REPLACE ";" "<semicolon>" text "${text}")
    string(REGEX REPLACE "\n$" "" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    list(SORT lines)
  endif()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# The "seed" of every table request the run made (from the demo server's log), in order.
function(qz_content_seeds out name)
  set(seeds "")
  set(path "${WORK_DIR}/${name}/demo-server.jsonl")
  if(EXISTS "${path}")
    file(READ "${path}" text)
    string(REGEX MATCHALL "\"path\":\"/demo/[^\"]*\",\"query\":{[^}]*\"seed\":\"[0-9]+\"" requests "${text}")
    foreach(request IN LISTS requests)
      string(REGEX REPLACE ".*\"seed\":\"([0-9]+)\"$" "\\1" seed "${request}")
      list(APPEND seeds "${seed}")
    endforeach()
  endif()
  set(${out} "${seeds}" PARENT_SCOPE)
endfunction()
