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

# What must exist as files in the browser: the UI's fonts (platform/ui's
# SLIME_FONT_FILES, from Debian's packages). Pictures and sounds are generated
# at run time and ship as code. Packed into slime.data, mounted at /assets.
# The fallback face is cut down to the scripts a phone game's texts may need
# (Latin, punctuation, currency, arrows, common symbols): 354 KB gzip become
# 131 KB, and the game's labels are plain ASCII in Quicksand anyway.
set(SLIME_PRELOAD ${CMAKE_BINARY_DIR}/preload)
set(SLIME_FALLBACK_UNICODES
  "U+0020-024F,U+0300-036F,U+2000-206F,U+20A0-20CF,U+2100-214F,U+2190-21FF,U+2200-22FF,U+25A0-25FF,U+2600-27BF")
find_program(SLIME_PYFTSUBSET pyftsubset)
get_directory_property(font_files DIRECTORY ${CMAKE_SOURCE_DIR}/platform/ui DEFINITION SLIME_FONT_FILES)
set(preload_deps "")
foreach(src ${font_files})
  if(NOT EXISTS ${src})
    continue()  # platform/ui has warned already
  endif()
  get_filename_component(name ${src} NAME)
  set(dst ${SLIME_PRELOAD}/Fonts/${name})
  if(name MATCHES "^DejaVu" AND SLIME_PYFTSUBSET)
    add_custom_command(OUTPUT ${dst}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${SLIME_PRELOAD}/Fonts
      COMMAND ${SLIME_PYFTSUBSET} ${src} --unicodes=${SLIME_FALLBACK_UNICODES} --layout-features=* --output-file=${dst}
      DEPENDS ${src}
      COMMENT "Font ${name} for the web, cut to the fallback's ranges"
      VERBATIM)
  else()
    if(name MATCHES "^DejaVu")
      message(WARNING "pyftsubset is missing (scripts/install-deps installs fonttools): the web build ships all of ${name}")
    endif()
    add_custom_command(OUTPUT ${dst}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${dst}
      DEPENDS ${src}
      COMMENT "Font ${name} for the web"
      VERBATIM)
  endif()
  list(APPEND preload_deps ${dst})
endforeach()
file(MAKE_DIRECTORY ${SLIME_PRELOAD})
add_custom_target(web_preload DEPENDS ${preload_deps})
add_dependencies(slime web_preload)

set_target_properties(slime PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${SLIME_SITE}
  SUFFIX ".js"
  LINK_DEPENDS "${preload_deps}")  # relink when a preloaded file changes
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
