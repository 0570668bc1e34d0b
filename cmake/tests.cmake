# One GoogleTest executable per folder under tests/, linking only the library of the source
# folder of the same name (plus what a test itself drives directly, listed below).
# tests/support holds shared fixtures.
find_package(GTest REQUIRED)
include(GoogleTest)

add_library(gorvane_test_support STATIC
  ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/component_fixture.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/package_fixture.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/scoped_temp_home.cpp)
target_include_directories(gorvane_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(gorvane_test_support PUBLIC gorvane_core GTest::gtest GTest::gmock
                      PRIVATE gorvane_warnings)
if(GORVANE_SANITIZE)
  target_compile_definitions(gorvane_test_support PRIVATE GORVANE_NO_DLCLOSE=1)
endif()
target_compile_definitions(gorvane_test_support PUBLIC
  GORVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}" GORVANE_BINARY_DIR="${CMAKE_BINARY_DIR}")

# Tiny AVI files written with FFmpeg's own muxer, for the tests of the video layers.
add_library(gorvane_test_avi STATIC ${CMAKE_SOURCE_DIR}/tests/support/avi_fixture.cpp)
target_link_libraries(gorvane_test_avi PUBLIC gorvane_test_support PRIVATE PkgConfig::FFMPEG
                      gorvane_warnings)

# Saved screenshots read back for the image checks of the end-to-end runs.
add_library(gorvane_test_image STATIC ${CMAKE_SOURCE_DIR}/tests/support/screenshot_image.cpp)
target_link_libraries(gorvane_test_image PUBLIC gorvane_test_support gorvane_platform_gfx
                      PRIVATE gorvane_warnings)

# A GL device on a hidden window, for the tests that draw.
add_library(gorvane_test_gl STATIC ${CMAKE_SOURCE_DIR}/tests/support/gl_fixture.cpp)
target_link_libraries(gorvane_test_gl PUBLIC gorvane_test_support gorvane_platform_gfx
                      PRIVATE gorvane_warnings)

# The library a test folder tests, when it is not gorvane_<folder>, and what its tests use
# beyond it.
set(GORVANE_TEST_LIBS_platform gorvane_platform_system gorvane_platform_window
    gorvane_platform_input gorvane_platform_gfx gorvane_platform_sound gorvane_platform_video
    gorvane_platform_physics gorvane_platform_gui gorvane_test_gl PkgConfig::SDL2)
set(GORVANE_TEST_LIBS_tools gorvane_content)
set(GORVANE_TEST_LIBS_content gorvane_content PkgConfig::LUA)
# The bundled data, decoded as the game would and drawn by its renderer (the look sheets).
set(GORVANE_TEST_LIBS_assets gorvane_content gorvane_graphics gorvane_platform_sound PkgConfig::FFMPEG stb)
set(GORVANE_TEST_LIBS_graphics gorvane_graphics gorvane_test_avi gorvane_test_gl)
set(GORVANE_TEST_LIBS_audio gorvane_audio PkgConfig::SDL2_MIXER)
set(GORVANE_TEST_LIBS_app gorvane_app gorvane_test_image PkgConfig::SDL2)
set(GORVANE_TEST_LIBS_PhysX gorvane_physx)

# The suites of tests/app that play the built game in a process of its own. Each keeps several
# cores busy (llvmpipe draws on all of them), so ctest gives each two of its slots, and starts
# them first: they are the longest tests, and a test that needs more than one slot left for
# last waits until the rest are done.
set(GORVANE_GAME_RUN_SUITES EndToEnd TracedPlay MothershipRun StoryLevelRun StoryPlaythrough
    StoryStartRun StoryObjectivesRun
    NewcomerRun
    EndlessLevelUnits StoryLevelUnits Soak HeadlessRun SoundOptionsRun BloomRun TutorialRun
    EndlessHighscoreRun EditorSessionRun BrokenFilesRun RobotUnderRandomPlay RobotSightsRun
    MenuPagesRun BossShotsRun SameGameRun HostileInputRun FenceRun)
list(JOIN GORVANE_GAME_RUN_SUITES ".*:" game_runs)
set(game_runs "${game_runs}.*")
# The one short game run ThreadSanitizer plays too (`make tsan` leaves out the label
# long_game_run that the others carry): logo screens, menu, a level, back and quit.
set(GORVANE_SHORT_GAME_RUN EndToEnd)
list(REMOVE_ITEM GORVANE_GAME_RUN_SUITES ${GORVANE_SHORT_GAME_RUN})
list(JOIN GORVANE_GAME_RUN_SUITES ".*:" long_game_runs)
set(long_game_runs "${long_game_runs}.*")
# The longest of them, which ctest starts before the others (a higher COST): a stage whose
# longest run starts last ends with the other cores idle while it plays.
set(GORVANE_LONGEST_GAME_RUN_SUITES BossShotsRun NewcomerRun MothershipRun StoryLevelUnits
    StoryPlaythrough RobotSightsRun StoryObjectivesRun)
list(JOIN GORVANE_LONGEST_GAME_RUN_SUITES ".*:" longest_game_runs)
set(longest_game_runs "${longest_game_runs}.*")

file(GLOB test_folders LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*)
foreach(dir IN LISTS test_folders)
  get_filename_component(folder ${dir} NAME)
  # tests/fuzz holds libFuzzer targets, built by cmake/fuzz.cmake with clang; tests/compile_fail
  # sources that must not build (below).
  if(NOT IS_DIRECTORY ${dir} OR folder STREQUAL "support" OR folder STREQUAL "fuzz"
     OR folder STREQUAL "compile_fail")
    continue()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    continue()
  endif()
  string(TOLOWER ${folder} lower)
  set(target test_${lower})
  if(DEFINED GORVANE_TEST_LIBS_${folder})
    set(libs ${GORVANE_TEST_LIBS_${folder}})
  else()
    set(libs gorvane_${lower})
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${libs} gorvane_test_support gorvane_warnings)
  if(GORVANE_SANITIZE)
    # Repeats a run once when LeakSanitizer's own exit-time tracer crashed (see the script).
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR
                                               ${CMAKE_SOURCE_DIR}/scripts/sanitizer-retry)
  endif()
  if(folder STREQUAL "app")
    gtest_discover_tests(${target} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                         TEST_FILTER ${GORVANE_SHORT_GAME_RUN}.*
                         DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 1800 PROCESSORS 2 COST 10000)
    gtest_discover_tests(${target} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                         TEST_FILTER ${long_game_runs}-${longest_game_runs}
                         DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 1800 PROCESSORS 2 COST 10000
                                                         LABELS long_game_run)
    gtest_discover_tests(${target} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                         TEST_FILTER ${longest_game_runs}
                         DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 1800 PROCESSORS 2 COST 20000
                                                         LABELS long_game_run)
    gtest_discover_tests(${target} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} TEST_FILTER -${game_runs}
                         DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
  else()
    gtest_discover_tests(${target} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                         DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
  endif()
endforeach()

# The tools' tests run the content generator and compare what it writes with data/.
gorvane_content_generator()
add_dependencies(test_tools make_content)
target_compile_definitions(test_tools PRIVATE GORVANE_MAKE_CONTENT="$<TARGET_FILE:make_content>")

# A message built or read with a payload type other than the one its id declares must not
# build. Each case of tests/compile_fail/message_payload_misuse.cpp is compiled alone; case 0,
# the same calls with the right types, must build, so a failing case fails for its own line.
set(GORVANE_PAYLOAD_CASES CorrectUseBuilds FloatMessageFromString FloatMessageFromDouble
    PointerMessageFromOtherPointer ReadAsOtherType UnfixedIdTyped ValueForBareId
    OneOfIdUnnamed OneOfIdOtherType OneOfIdReadAsOtherType BareMessageOfTypedId)
list(LENGTH GORVANE_PAYLOAD_CASES payload_case_count)
math(EXPR payload_last "${payload_case_count} - 1")
foreach(case RANGE ${payload_last})
  list(GET GORVANE_PAYLOAD_CASES ${case} name)
  if(case EQUAL 0)
    set(expect build)
  else()
    set(expect fail)
  endif()
  add_test(NAME MessagePayloadCompile.${name}
           COMMAND ${CMAKE_COMMAND} -DCOMPILER=${CMAKE_CXX_COMPILER}
                   -DSOURCE=${CMAKE_SOURCE_DIR}/tests/compile_fail/message_payload_misuse.cpp
                   -DINCLUDE=${CMAKE_SOURCE_DIR}/src -DCASE=${case} -DEXPECT=${expect}
                   -P ${CMAKE_SOURCE_DIR}/tests/compile_fail/expect_compile.cmake)
endforeach()
