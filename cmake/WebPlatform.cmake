# The browser build's platform: libraries from the cache scripts/web-build fills (CMAKE_PREFIX_PATH),
# and empty stand-ins for the desktop-only ones (libcurl, Beast, OpenSSL, fontconfig), whose users
# are replaced by the sources under src/engine/web.
if(NOT ZOB_WEB_LIBS)
  message(FATAL_ERROR "the browser build needs ZOB_WEB_LIBS, the library cache of scripts/web-build")
endif()

find_package(SDL2 REQUIRED CONFIG)
# SDL2_image decodes PNG and JPEG with its bundled stb code, yet its package file still asks for the
# external libraries: empty targets of those names satisfy it.
foreach(_none JPEG::JPEG PNG::PNG)
  add_library(${_none} INTERFACE IMPORTED)
endforeach()
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(fmt REQUIRED)
foreach(_lib SDL2_image SDL2_mixer SDL2_ttf)
  if(NOT TARGET ${_lib}::${_lib} AND TARGET ${_lib}::${_lib}-static)
    add_library(${_lib}::${_lib} INTERFACE IMPORTED)
    set_target_properties(${_lib}::${_lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${_lib}::${_lib}-static)
  endif()
endforeach()

foreach(_none CURL::libcurl OpenSSL::SSL OpenSSL::Crypto Boost::system Threads::Threads PkgConfig::FONTCONFIG)
  add_library(${_none} INTERFACE IMPORTED)
endforeach()

# Exceptions are off in emscripten unless asked for; coroutines' symmetric transfer needs tail calls
# (every current browser has them). libc++ 13 names its coroutines experimental: engine/base/Coroutine.h.
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call)
