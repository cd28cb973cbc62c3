# The client for the page: build-web/site/ gets index.html, zobzob.js, zobzob.wasm and zobzob.data
# (the assets, the config and the bundled fonts, packed at /zob as WebMain.cpp and BundledFonts.cpp
# expect). The sandbox server serves that folder (./run --web).
set(ZOB_WEB_SITE ${CMAKE_BINARY_DIR}/site)
set(ZOB_WEB_FONTS_DIR "/usr/share/fonts/truetype" CACHE PATH "where DejaVu Sans and WenQuanYi Micro Hei are installed")
set(_fonts
  ${ZOB_WEB_FONTS_DIR}/dejavu/DejaVuSans.ttf
  ${ZOB_WEB_FONTS_DIR}/dejavu/DejaVuSans-Bold.ttf
  ${ZOB_WEB_FONTS_DIR}/wqy/wqy-microhei.ttc)
foreach(_font ${_fonts})
  if(NOT EXISTS ${_font})
    message(FATAL_ERROR "the page bundles ${_font}: install fonts-dejavu-core and fonts-wqy-microhei")
  endif()
endforeach()

add_executable(zobzob ${CMAKE_CURRENT_SOURCE_DIR}/web/WebMain.cpp)
target_link_libraries(zobzob PRIVATE zob_app)
set_target_properties(zobzob PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${ZOB_WEB_SITE})

set(_library ${ZOB_SOURCE_DIR}/src/engine/web/BrowserLibrary.js)
# SHELL: keeps each flag with its value (CMake would fold the repeated --preload-file into one).
set(_pack
  "SHELL:--preload-file ${ZOB_SOURCE_DIR}/assets@/zob/assets"
  "SHELL:--preload-file ${ZOB_SOURCE_DIR}/config/client.json@/zob/config/client.json"
  "SHELL:--exclude-file *.md")
foreach(_font ${_fonts})
  get_filename_component(_name ${_font} NAME)
  list(APPEND _pack "SHELL:--preload-file ${_font}@/zob/fonts/${_name}")
endforeach()
target_link_options(zobzob PRIVATE
  ${_pack}
  "SHELL:--js-library ${_library}"
  -lidbfs.js -lwebsocket.js
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB
  -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_zob_ui_dump']
  -sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString'])
# The packed files are read at link time: any change to them links again.
file(GLOB_RECURSE _packed CONFIGURE_DEPENDS ${ZOB_SOURCE_DIR}/assets/*)
set_property(TARGET zobzob APPEND PROPERTY LINK_DEPENDS ${_library} ${ZOB_SOURCE_DIR}/config/client.json ${_packed})

add_custom_command(TARGET zobzob POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_SOURCE_DIR}/web/index.html ${ZOB_WEB_SITE}/index.html
  VERBATIM)
