# Flags shared by every target of the project. The fuzz build's clang has no
# CP932 execution character set: it compiles rewritten sources instead
# (cmake/KumovarFuzz.cmake).
add_compile_options(
  $<$<COMPILE_LANGUAGE:CXX,C>:-finput-charset=UTF-8>
  -Wall -Wextra)
if(NOT KV_BUILD_FUZZ)
  add_compile_options($<$<COMPILE_LANGUAGE:CXX,C>:-fexec-charset=CP932>)
endif()

set(KV_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address,undefined")
if(KV_SANITIZE)
  add_compile_options(-fsanitize=${KV_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${KV_SANITIZE})
endif()

# kv_add_gtest(NAME SOURCES... LIBS lib...) : one GoogleTest executable per module,
# registered with CTest. GUI tests run on Qt's offscreen platform.
find_package(GTest QUIET)
function(kv_add_gtest name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    KV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KV_SOURCE_DIR=${PROJECT_SOURCE_DIR};KV_BINARY_DIR=${PROJECT_BINARY_DIR}"
    TIMEOUT 600)
  if(A_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}")
  endif()
endfunction()
