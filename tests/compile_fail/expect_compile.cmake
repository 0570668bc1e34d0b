# Compiles one case of SOURCE (syntax and templates only, no object file) and checks the
# outcome: EXPECT=build must compile, EXPECT=fail must stop with a compile error.
execute_process(
  COMMAND ${COMPILER} -std=c++20 -fsyntax-only -I${INCLUDE} -DCASE=${CASE} ${SOURCE}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(EXPECT STREQUAL "build")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "case ${CASE} should build but does not:\n${output}")
  endif()
elseif(result EQUAL 0)
  message(FATAL_ERROR "case ${CASE} builds, but the compiler should refuse it")
elseif(NOT output MATCHES "error")
  message(FATAL_ERROR "case ${CASE} did not build, without a compile error:\n${output}")
endif()
