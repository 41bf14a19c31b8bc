# Included by app/CMakeLists.txt under emcmake, after the `slime` target is
# defined: makes it the browser build and assembles build/web/site/, the one
# folder any static file server can serve (web/tools/build-site.mjs names the
# files after their content, so they can be cached for good):
#
#   site/index.html                 the page (web/index.html)
#   site/slime.<hash>.js            the loader        site/slime.<hash>.wasm   the game
#   site/slime.<hash>.data          preloaded files   site/sw.js               the service worker
#   site/manifest.webmanifest, site/icon-*.<hash>.png, site/icon.<hash>.svg
#   and a .gz and a .br beside every file that compresses, for servers that
#   send them as they are.
set(SLIME_SITE ${CMAKE_BINARY_DIR}/site)
set(SLIME_LINKED ${CMAKE_BINARY_DIR}/linked)  # the link's own slime.js/.wasm/.data
set(SLIME_WEB_SRC ${CMAKE_SOURCE_DIR}/web)

# What must exist as files in the browser: the UI's fonts (platform/ui's
# SLIME_FONT_FILES, from Debian's packages) and ads.json. Pictures and sounds
# are generated at run time and ship as code. Packed into slime.data
# (web/tools/pack.mjs), which the page fetches and the game holds in memory
# under /assets (Resources::MountPack): the site links no file system.
# Both faces are cut to the characters the game's texts can show (printable
# ASCII and whatever else its sources hold, web/tools/font-subset.py): 229 KB
# gzip become about 9 KB.
set(SLIME_PRELOAD ${CMAKE_BINARY_DIR}/preload)
find_program(SLIME_PYFTSUBSET pyftsubset)
get_directory_property(font_files DIRECTORY ${CMAKE_SOURCE_DIR}/platform/ui DEFINITION SLIME_FONT_FILES)
list(GET font_files 0 font_primary)
list(GET font_files -1 font_fallback)
get_filename_component(primary_name ${font_primary} NAME)
get_filename_component(fallback_name ${font_fallback} NAME)
set(preload_deps ${SLIME_PRELOAD}/Fonts/${primary_name} ${SLIME_PRELOAD}/Fonts/${fallback_name})
set(text_dirs "")
foreach(dir app shell modes level collection ads grid data platform)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${dir})
    list(APPEND text_dirs ${CMAKE_SOURCE_DIR}/${dir})
  endif()
endforeach()
set(text_globs "")
foreach(dir ${text_dirs})
  list(APPEND text_globs ${dir}/*.cpp ${dir}/*.h)
endforeach()
file(GLOB_RECURSE text_sources CONFIGURE_DEPENDS ${text_globs})
if(NOT EXISTS ${font_primary} OR NOT EXISTS ${font_fallback})
  message(FATAL_ERROR "${font_primary} or ${font_fallback} is missing: run scripts/install-deps")
endif()
if(NOT SLIME_PYFTSUBSET)
  message(FATAL_ERROR "fonttools is missing (pyftsubset cuts the fonts for the web): run scripts/install-deps")
endif()
add_custom_command(OUTPUT ${preload_deps}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${SLIME_PRELOAD}/Fonts  # every file there ships
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SLIME_PRELOAD}/Fonts
  COMMAND ${SLIME_WEB_SRC}/tools/font-subset.py --sources ${text_dirs}
          --primary ${font_primary} ${SLIME_PRELOAD}/Fonts/${primary_name}
          --fallback ${font_fallback} ${SLIME_PRELOAD}/Fonts/${fallback_name}
  DEPENDS ${font_primary} ${font_fallback} ${SLIME_WEB_SRC}/tools/font-subset.py ${text_sources}
  COMMENT "Fonts for the web, cut to the game's characters"
  VERBATIM)
file(MAKE_DIRECTORY ${SLIME_PRELOAD})
add_custom_target(web_preload DEPENDS ${preload_deps})

find_program(SLIME_NODE node REQUIRED)

# Both links (the site's, the tests'): the same flags, each into a folder of
# its own under the name the site's assembly expects, the data file beside.
function(slime_web_link target linked)
  target_link_libraries(${target} PRIVATE platform_web)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME slime
    RUNTIME_OUTPUT_DIRECTORY ${linked}
    SUFFIX ".js")
  add_custom_command(OUTPUT ${linked}/slime.data
    COMMAND ${CMAKE_COMMAND} -E make_directory ${linked}
    COMMAND ${SLIME_NODE} ${SLIME_WEB_SRC}/tools/pack.mjs ${SLIME_PRELOAD} ${linked}/slime.data
    DEPENDS ${preload_deps} ${SLIME_PRELOAD}/ads.json ${SLIME_WEB_SRC}/tools/pack.mjs
    VERBATIM)
  add_custom_target(${target}_pack DEPENDS ${linked}/slime.data)
  add_dependencies(${target}_pack web_preload)
  add_dependencies(${target} ${target}_pack)
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sENVIRONMENT=web,worker  # a worker makes pictures and sounds beside the page
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
    -sEXIT_RUNTIME=0
    -sTEXTDECODER=2  # every browser with WebGL 2 has TextDecoder: no fallback
    # WebGL 2 only, no extensions asked for, no GL error emulation: less code
    # in slime.js and nothing run at start for any of it.
    -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0 -sGL_SUPPORT_SIMPLE_ENABLE_EXTENSIONS=0
    -sGL_EXTENSIONS_IN_PREFIXED_FORMAT=0 -sGL_TRACK_ERRORS=0 -sGL_POOL_TEMP_BUFFERS=0
    "-sEXPORTED_FUNCTIONS=_main,_malloc,_free"
    # The page holds main() back until the data file is in (a run dependency).
    "-sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,addRunDependency,removeRunDependency")
endfunction()
slime_web_link(slime ${SLIME_LINKED})
slime_web_link(slime_test ${SLIME_LINKED}-test)
# No file system in the site: a third of slime.js. The tests' build keeps
# one, where a replayed script writes its dump.
target_link_options(slime PRIVATE -sFILESYSTEM=0)

# The page, manifest, icons and service worker around the build's output.
file(GLOB SLIME_WEB_FILES CONFIGURE_DEPENDS ${SLIME_WEB_SRC}/*.html ${SLIME_WEB_SRC}/*.svg
     ${SLIME_WEB_SRC}/*.webmanifest ${SLIME_WEB_SRC}/*.js ${SLIME_WEB_SRC}/tools/*.mjs)
add_custom_command(
  OUTPUT ${SLIME_SITE}/sw.js
  COMMAND ${SLIME_NODE} ${SLIME_WEB_SRC}/tools/build-site.mjs ${SLIME_WEB_SRC} ${SLIME_LINKED} ${SLIME_SITE}
  DEPENDS slime ${SLIME_LINKED}/slime.data ${SLIME_WEB_FILES}
  COMMENT "Assembling the web site in ${SLIME_SITE}"
  VERBATIM)
add_custom_target(site ALL DEPENDS ${SLIME_SITE}/sw.js)
# The tests' site, build/web/site-test/: the same page around the tests' build.
add_custom_command(
  OUTPUT ${SLIME_SITE}-test/sw.js
  COMMAND ${SLIME_NODE} ${SLIME_WEB_SRC}/tools/build-site.mjs ${SLIME_WEB_SRC} ${SLIME_LINKED}-test ${SLIME_SITE}-test
  DEPENDS slime_test ${SLIME_LINKED}-test/slime.data ${SLIME_WEB_FILES}
  COMMENT "Assembling the tests' web site in ${SLIME_SITE}-test"
  VERBATIM)
add_custom_target(site_test DEPENDS ${SLIME_SITE}-test/sw.js)

# Code compiled for size (-Os) in the browser's build: what runs at start or
# on a tap, not every frame. The grid's physics, the drawing and the sound
# making stay at the build type's -O2 (web/README.md: what -Os cost them).
# Each entry a library or a source file (from the top of the tree).
set(SLIME_WEB_SMALL
  slime_modes slime_level slime_collection slime_ads slime_share slime_data
  # building the scene and setting it up, the settings and the store
  app/game_scene.cpp app/demo_scene.cpp app/game_setup.cpp
  platform/ui/build.cpp platform/ui/widgets.cpp platform/ui/script.cpp
  platform/settings.cpp platform/resources.cpp platform/web/web_settings.cpp
  platform/web/web_system.cpp platform/png.cpp platform/log.cpp platform/system.cpp
  platform/calendar.cpp platform/ads.cpp grid/riders.cpp
  # the screens and panels of the shell; the controller, the camera, the
  # squish, the paint ring and the touch's feel run every frame
  shell/painting_screen.cpp shell/premium.cpp shell/ui_splash.cpp shell/step_painting.cpp
  shell/menus.cpp shell/controller_dump.cpp shell/promotions.cpp shell/widgets_common.cpp)
foreach(entry ${SLIME_WEB_SMALL})
  if(TARGET ${entry})
    target_compile_options(${entry} PRIVATE -Os)
  else()
    get_filename_component(dir ${CMAKE_SOURCE_DIR}/${entry} DIRECTORY)
    while(NOT EXISTS ${dir}/CMakeLists.txt)  # the folder whose target compiles it
      get_filename_component(dir ${dir} DIRECTORY)
    endwhile()
    set_source_files_properties(${CMAKE_SOURCE_DIR}/${entry} DIRECTORY ${dir}
                                PROPERTIES COMPILE_OPTIONS -Os)
  endif()
endforeach()
