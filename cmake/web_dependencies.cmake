# The browser build's libraries: compiled for wasm by scripts/web-deps from Debian's sources into
# build-web-deps/prefix, found there only (never in the native system folders).
set(CRICKET_WEB_PREFIX ${CMAKE_SOURCE_DIR}/build-web-deps/prefix)
if(NOT EXISTS ${CRICKET_WEB_PREFIX}/lib/libsqlite3.a)
  message(FATAL_ERROR "The wasm libraries are missing from ${CRICKET_WEB_PREFIX}: run scripts/web-deps")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${CRICKET_WEB_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${CRICKET_WEB_PREFIX})

# C++ exceptions where the code catches them (emscripten leaves them off by default).
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# jni.h (the web host's stand-in for the Java VM implements it).
set(JNI_INCLUDE_DIRS ${CRICKET_WEB_PREFIX}/include)
