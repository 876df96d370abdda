# The browser build's libraries: static WebAssembly builds of SDL2, SDL2_ttf, SDL2_image,
# SDL2_mixer and pugixml in QZ_WEB_PREFIX (scripts/build-web-deps.sh), under the same target names
# the desktop build gets from Debian's packages. Emscripten's toolchain file hides the host's
# prefix from find_*, so the prefix is named as the root to search.
set(QZ_WEB_PREFIX "" CACHE PATH "Prefix of the browser build's libraries (scripts/build-web-deps.sh)")
if(NOT QZ_WEB_PREFIX)
  message(FATAL_ERROR "QZ_WEB_PREFIX is not set: build with scripts/build-web.sh")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${QZ_WEB_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${QZ_WEB_PREFIX})
# Emscripten's sysroot has configs of its own SDL2 "port" (downloaded at build time, which we
# never do): the prefix's configs are named outright.
foreach(pkg SDL2 SDL2_ttf SDL2_image SDL2_mixer pugixml)
  set(${pkg}_DIR ${QZ_WEB_PREFIX}/lib/cmake/${pkg} CACHE PATH "" FORCE)
endforeach()
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
# SDL2_image's config asks for libpng whenever PNG is on, though its stb backend (ours) reads
# and writes PNG without it; an empty stand-in satisfies the question.
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(pugixml REQUIRED CONFIG)
foreach(lib SDL2_ttf SDL2_image SDL2_mixer)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
  endif()
endforeach()
if(NOT TARGET pugixml::pugixml AND TARGET pugixml::static)
  add_library(pugixml::pugixml ALIAS pugixml::static)
endif()
# nlohmann-json is header-only: Debian's headers, copied apart so that no other host header is
# on the include path.
set(QZ_NLOHMANN_DIR ${CMAKE_BINARY_DIR}/nlohmann-include)
file(COPY /usr/include/nlohmann DESTINATION ${QZ_NLOHMANN_DIR})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${QZ_NLOHMANN_DIR})
