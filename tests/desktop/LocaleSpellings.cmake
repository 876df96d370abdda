# --locale takes a locale in either spelling: "he_IL" (as desktop systems write it) loads the
# Hebrew content as "he-IL" does, and a locale of another language the English one.
include(${CMAKE_CURRENT_LIST_DIR}/LauncherRun.cmake)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

set(failures "")
# locale | language of the content chosen
foreach(case "he_IL|he" "he-IL|he" "en_US|en" "he|he")
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 locale)
  list(GET fields 1 language)
  qz_launch(run --size 180x320 --seed 3 --locale ${locale} --frames 10)
  if(NOT QZ_LAUNCH_STDERR MATCHES "Content: variation [^\n]* in ${language}[.,]")
    string(APPEND failures "--locale ${locale}: expected content in ${language}; stderr:\n${QZ_LAUNCH_STDERR}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
