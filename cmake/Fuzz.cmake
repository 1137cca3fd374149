# Fuzz targets (libFuzzer, clang only). With FPS_FUZZ=ON every object of the
# project is built with coverage instrumentation (-fsanitize=fuzzer-no-link)
# and each tests/fuzz/<name>Fuzz.cpp becomes a program fuzz_<name> linked with
# libFuzzer's main. Combine with FPS_SANITIZE=ON for AddressSanitizer and
# UndefinedBehaviorSanitizer; scripts/fuzz-smoke does both.
#
# The targets are made at the end of the top-level directory (deferred call),
# when every library they link exists.

if(NOT FPS_FUZZ)
  return()
endif()

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "FPS_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

add_compile_options(-fsanitize=fuzzer-no-link)

# fps_fuzz_targets(): one libFuzzer program per tests/fuzz/*Fuzz.cpp. A
# target's libraries are listed in FPS_FUZZ_DEPS_<name> below.
set(FPS_FUZZ_DEPS_Level fps_levels fps_ai)
set(FPS_FUZZ_DEPS_Weapon fps_kit)
set(FPS_FUZZ_DEPS_Enemy fps_ai fps_levels)
set(FPS_FUZZ_DEPS_AdIds fps_ads fps_core fps_menus)
set(FPS_FUZZ_DEPS_AdSimSettings fps_ads fps_core fps_menus)
set(FPS_FUZZ_DEPS_Crosshair fps_crosshair fps_core)
set(FPS_FUZZ_DEPS_CameraEffect fps_ballistics)
set(FPS_FUZZ_DEPS_Shake fps_camera)
set(FPS_FUZZ_DEPS_Bullet fps_ballistics)
set(FPS_FUZZ_DEPS_Cards fps_menus fps_core fps_ads)
set(FPS_FUZZ_DEPS_InputBindings fps_input)
set(FPS_FUZZ_DEPS_Prefs fps_device)
set(FPS_FUZZ_DEPS_Model fps_render)

function(fps_fuzz_targets)
  file(GLOB fuzz_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*Fuzz.cpp)
  foreach(src ${fuzz_srcs})
    get_filename_component(stem ${src} NAME_WE)
    string(REGEX REPLACE "Fuzz$" "" name ${stem})
    set(target fuzz_${name})
    add_executable(${target} ${src})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${target} PRIVATE ${FPS_FUZZ_DEPS_${name}})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    fps_flags(${target})
    list(APPEND all ${target})
  endforeach()
  add_custom_target(fuzz_all DEPENDS ${all})
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL fps_fuzz_targets)
