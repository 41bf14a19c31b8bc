# Included by app/CMakeLists.txt under emcmake, after the `slime` target is
# defined: makes it the browser build and assembles build/web/site/, the one
# folder any static file server can serve.
#
#   site/index.html  the page (web/index.html)       site/slime.js    the loader
#   site/slime.wasm  the game                         site/slime.data  preloaded files
#   site/manifest.webmanifest, site/icon-*.png, site/icon.svg, site/sw.js
set(SLIME_SITE ${CMAKE_BINARY_DIR}/site)
set(SLIME_WEB_SRC ${CMAKE_SOURCE_DIR}/web)

target_link_libraries(slime PRIVATE platform_web)

# The build's asset folder holds what must exist as files in the browser (the
# UI's fonts, copied there from Debian's packages by platform/ui); pictures and
# sounds are generated at run time and ship as code. It is packed into
# slime.data and mounted at /assets.
set(SLIME_PRELOAD ${CMAKE_BINARY_DIR}/assets)
file(MAKE_DIRECTORY ${SLIME_PRELOAD})
set(preload_deps "")
if(TARGET ui_fonts)
  add_dependencies(slime ui_fonts)
  get_directory_property(font_files DIRECTORY ${CMAKE_SOURCE_DIR}/platform/ui DEFINITION SLIME_FONT_FILES)
  foreach(src ${font_files})
    get_filename_component(name ${src} NAME)
    list(APPEND preload_deps ${SLIME_PRELOAD}/Fonts/${name})  # relink when a font changes
  endforeach()
endif()

set_target_properties(slime PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${SLIME_SITE}
  SUFFIX ".js"
  LINK_DEPENDS "${preload_deps}")
target_link_options(slime PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sEXIT_RUNTIME=0
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free"
  "-sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString"
  -lopenal
  --preload-file ${SLIME_PRELOAD}@/assets)

# The page, manifest, icons and service worker around the build's output.
file(GLOB SLIME_WEB_FILES CONFIGURE_DEPENDS ${SLIME_WEB_SRC}/*.html ${SLIME_WEB_SRC}/*.svg
     ${SLIME_WEB_SRC}/*.webmanifest ${SLIME_WEB_SRC}/*.js ${SLIME_WEB_SRC}/tools/*.mjs)
find_program(SLIME_NODE node REQUIRED)
add_custom_command(
  OUTPUT ${SLIME_SITE}/sw.js
  COMMAND ${SLIME_NODE} ${SLIME_WEB_SRC}/tools/build-site.mjs ${SLIME_WEB_SRC} ${SLIME_SITE}
  DEPENDS slime ${SLIME_WEB_FILES}
  COMMENT "Assembling the web site in ${SLIME_SITE}"
  VERBATIM)
add_custom_target(site ALL DEPENDS ${SLIME_SITE}/sw.js)
