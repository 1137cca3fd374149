# Shared build helpers: our own code builds with warnings as errors; third-party
# headers come in as system includes so their warnings stay theirs.

set(FPS_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
# g++ 12 reports false -Wrestrict warnings on string concatenation at -O3.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND FPS_WARNINGS -Wno-error=restrict)
endif()

# A multiply and an add stay two roundings on every processor: arm64 compilers
# fuse them by default (g++ even across statements), which would make a match
# replay differently on a phone than on the desktop.
add_compile_options(-ffp-contract=off)

# The Android build: the game as a shared library that SDL's activity loads,
# content read from the APK's assets through SDL (see android/).
option(FPS_ANDROID "Build the game as the Android app's native library" OFF)
if(FPS_ANDROID)
  add_compile_definitions(FPS_ANDROID=1)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  # With the NDK, SDL2 is built here from its source release (the path the
  # builder gives); the find_package(SDL2) calls then find this tree's target.
  set(FPS_SDL2_SOURCE_DIR "" CACHE PATH "SDL2's source release, built with the game (Android)")
  if(FPS_SDL2_SOURCE_DIR)
    set(SDL_STATIC OFF CACHE BOOL "" FORCE)
    set(SDL_TEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${FPS_SDL2_SOURCE_DIR} ${CMAKE_BINARY_DIR}/SDL2 EXCLUDE_FROM_ALL)
    if(NOT TARGET SDL2::SDL2)
      add_library(SDL2::SDL2 ALIAS SDL2)
    endif()
    file(WRITE ${CMAKE_BINARY_DIR}/sdl2-in-tree/SDL2Config.cmake "# SDL2 is built in this tree: target SDL2::SDL2.\n")
    set(SDL2_DIR ${CMAKE_BINARY_DIR}/sdl2-in-tree CACHE PATH "" FORCE)
  endif()
endif()

set(FPS_SAN_FLAGS "")
if(FPS_SANITIZE)
  set(FPS_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
elseif(FPS_TSAN)
  set(FPS_SAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
endif()
add_compile_options(${FPS_SAN_FLAGS})
add_link_options(${FPS_SAN_FLAGS})

function(fps_flags target)
  target_compile_options(${target} PRIVATE ${FPS_WARNINGS})
endfunction()

# fps_module(<name> [DEPS ...] [SYSTEM_INCLUDES ...]): a static library made of
# every .cpp in the calling folder.
function(fps_module name)
  cmake_parse_arguments(M "" "" "DEPS;SYSTEM_INCLUDES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${M_DEPS})
    fps_flags(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
  if(M_SYSTEM_INCLUDES)
    target_include_directories(${name} SYSTEM PUBLIC ${M_SYSTEM_INCLUDES})
  endif()
endfunction()

# fps_test(<name> [DEPS ...]): one GoogleTest program of every .cpp in the
# calling folder, registered with CTest test by test.
function(fps_test name)
  cmake_parse_arguments(T "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_DEPS} fps_testsupport GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  fps_flags(${name})
  set(props ENVIRONMENT "FPS_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content")
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  # Cases are named by their name generators; the printed parameter is left out of the name.
  # Listing a program's cases under an emulator on a busy machine can take
  # longer than the default 5 s, and a listing that times out stops ctest.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ${props})
endfunction()

# fps_bench(<name> [DEPS ...]): a Google Benchmark program.
function(fps_bench name)
  cmake_parse_arguments(B "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${B_DEPS} benchmark::benchmark)
  fps_flags(${name})
endfunction()

# Adds every direct subfolder of the calling folder that has a CMakeLists.txt.
macro(fps_add_subfolders)
  file(GLOB _children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _children)
  foreach(_child ${_children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()
