# cmake -DSOURCE_DIR=src "-DDIRS=ui;rounds;..." -P CheckNoAppIncludes.cmake
# Fails, naming each file and line, when a header or source in one of the folders includes a file
# of src/app. Those folders build into libraries below the app (qz_core, qz_screens): screens
# reach the main object through ui/qzScreenHost.h, never through its own headers.
set(found "")
foreach(dir IN LISTS DIRS)
  file(GLOB files ${SOURCE_DIR}/${dir}/*.h ${SOURCE_DIR}/${dir}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*/)?app/")
    foreach(line IN LISTS lines)
      file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
      string(STRIP "${line}" line)
      string(APPEND found "  src/${shown}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "These files below the app include src/app (screens use ui/qzScreenHost.h):\n${found}")
endif()
