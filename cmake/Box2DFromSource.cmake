# The physics library, target box2d::box2d: Debian's prebuilt libbox2d, or Box2D compiled with this
# project from Debian's own source package (the version this machine's apt would install), with
# -ffp-contract=off so that no multiply-add is fused and a step gives the same numbers on every
# processor. Debian's x86-64 library already has no fused instructions (the baseline has none);
# aarch64's has, and a browser build has no prebuilt library at all, so those build it from source.
#
#   CRICKET_BOX2D_FROM_SOURCE    ON: compile Box2D here; OFF: find_package(box2d CONFIG)
#   CRICKET_BOX2D_SOURCE_DIR     the unpacked source package; fetched with scripts/debian-source at
#                                configure time when it is not there yet
#
# Box2D keeps its asserts, as Debian's build does (it defines no NDEBUG), so both builds behave alike.

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$" AND NOT EMSCRIPTEN)
  set(cricket_box2d_from_source_default OFF)
else()
  set(cricket_box2d_from_source_default ON)
endif()
option(CRICKET_BOX2D_FROM_SOURCE "Compile Box2D from Debian's source package with -ffp-contract=off"
  ${cricket_box2d_from_source_default})
set(CRICKET_BOX2D_SOURCE_DIR ${CMAKE_SOURCE_DIR}/.debian-sources/box2d CACHE PATH
  "Debian's box2d source package, unpacked (fetched when missing)")

if(NOT CRICKET_BOX2D_FROM_SOURCE)
  find_package(box2d CONFIG REQUIRED)
  return()
endif()

if(NOT EXISTS ${CRICKET_BOX2D_SOURCE_DIR}/src/dynamics/b2_world.cpp)
  message(STATUS "Box2D: fetching Debian's box2d source package into ${CRICKET_BOX2D_SOURCE_DIR}")
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/debian-source box2d ${CRICKET_BOX2D_SOURCE_DIR}
    RESULT_VARIABLE cricket_box2d_fetch)
  if(NOT cricket_box2d_fetch EQUAL 0 OR NOT EXISTS ${CRICKET_BOX2D_SOURCE_DIR}/src/dynamics/b2_world.cpp)
    message(FATAL_ERROR "Box2D: no source in ${CRICKET_BOX2D_SOURCE_DIR} and scripts/debian-source could not "
      "fetch it (run it by hand, or set CRICKET_BOX2D_FROM_SOURCE=OFF to use Debian's libbox2d-dev)")
  endif()
endif()

file(GLOB_RECURSE cricket_box2d_sources CONFIGURE_DEPENDS ${CRICKET_BOX2D_SOURCE_DIR}/src/*.cpp)
add_library(box2d_from_source STATIC ${cricket_box2d_sources})
target_include_directories(box2d_from_source SYSTEM PUBLIC ${CRICKET_BOX2D_SOURCE_DIR}/include)
target_include_directories(box2d_from_source PRIVATE ${CRICKET_BOX2D_SOURCE_DIR}/src)
# Box2D's own settings: C++11, symbols hidden (it ends up inside libcricket.so, which exports only its
# own entry points). Its sources are not ours to warn about.
set_target_properties(box2d_from_source PROPERTIES CXX_STANDARD 11 CXX_EXTENSIONS OFF
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON POSITION_INDEPENDENT_CODE ON)
target_compile_options(box2d_from_source PRIVATE -ffp-contract=off -UNDEBUG -w)
add_library(box2d::box2d ALIAS box2d_from_source)
