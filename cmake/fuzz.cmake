# One libFuzzer executable per tests/fuzz/fuzz_*.cpp, in <build>/fuzz/. `make fuzz` builds
# them with clang in build-fuzz/ and runs each over its seed corpus in tests/fuzz/corpus/.
find_package(GTest REQUIRED)

# The targets link most of the game, and clang warns of things gcc (the builds of CI's other
# stages, which keep -Werror) does not: here they are warnings, not the end of the build.
target_compile_options(gorvane_warnings INTERFACE -Wno-error)

# The layer each target's reader lives in, beyond the content layer every target links.
set(fuzz_libraries_fuzz_xfile gorvane_platform_gfx)
set(fuzz_libraries_fuzz_effect gorvane_platform_gfx)
set(fuzz_libraries_fuzz_images gorvane_platform_gfx)
set(fuzz_libraries_fuzz_particles gorvane_graphics)
set(fuzz_libraries_fuzz_font gorvane_platform_gfx)
set(fuzz_libraries_fuzz_clips gorvane_animation)
set(fuzz_libraries_fuzz_video gorvane_platform_video)
set(fuzz_libraries_fuzz_sound gorvane_platform_sound)
set(fuzz_libraries_fuzz_input_script gorvane_platform_input)
set(fuzz_libraries_fuzz_ui gorvane_ui)
set(fuzz_libraries_fuzz_level_script gorvane_editor)

file(GLOB fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_*.cpp)
add_custom_target(fuzz_targets)
foreach(source IN LISTS fuzz_sources)
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  # The script target borrows the test stand-ins of tests/content, which use GoogleTest.
  target_link_libraries(${name} PRIVATE gorvane_content PkgConfig::LUA PkgConfig::TINYXML GTest::gtest
                        ${fuzz_libraries_${name}})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(fuzz_targets ${name})
endforeach()
