# Included by the root CMakeLists under emcmake, before any library.
#
# The Emscripten sysroot has none of Debian's headers, and -I/usr/include would
# drag glibc's headers in over its own. The header-only libraries we use are
# reached through a folder of symlinks instead, so <stb/stb_image.h> and
# <nlohmann/json.hpp> resolve and nothing else from /usr/include does.
set(SLIME_WEB_SYSINC ${CMAKE_BINARY_DIR}/sysinc)
file(MAKE_DIRECTORY ${SLIME_WEB_SYSINC})
foreach(lib stb nlohmann)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing: run scripts/install-deps")
  endif()
  if(NOT EXISTS ${SLIME_WEB_SYSINC}/${lib})
    file(CREATE_LINK /usr/include/${lib} ${SLIME_WEB_SYSINC}/${lib} SYMBOLIC)
  endif()
endforeach()
include_directories(SYSTEM ${SLIME_WEB_SYSINC})

# Stands in for Debian's nlohmann_json config, which points at /usr/include.
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
  target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${SLIME_WEB_SYSINC})
endif()


# Nothing catches an exception in the browser (a throw aborts there anyway,
# and nlohmann-json is used without them): without the unwinding tables the
# wasm is about 3 KB of gzip smaller.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions>)

# Release builds are optimised across the libraries at the link (each
# function keeps its file's -O2 or -Os, platform/web/site.cmake): measured
# side by side, 6 KiB of gzip smaller, start-up 391 against 407 ms and
# rubbing the same (web/README.md).
add_compile_options($<$<CONFIG:Release>:-flto>)
add_link_options($<$<CONFIG:Release>:-flto>)

# Its libc++ has only <experimental/coroutine> (platform/coro.h picks it); clang
# 14 warns on every use that it will go away in clang 15, which this toolchain
# is not.
add_compile_options(-Wno-deprecated-experimental-coroutine)
