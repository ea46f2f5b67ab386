# libFuzzer targets and their replay.
#
# kv_add_fuzz(<name> SOURCES <entry.cpp>... [LIBS <lib>...] [PRODUCT <file.cpp>...]
#             [INCLUDES <dir>...] [FLAGS <compile option>...] [CASES <file-or-folder>...]
#             [SEEDS <command> <arg>...])
#   One fuzz target: SOURCES define LLVMFuzzerTestOneInput, LIBS are the
#   product libraries it links, PRODUCT product sources compiled into it (code
#   of a program rather than a library). SEEDS is the command that writes the
#   seed corpus into the folder given as its last argument; tools/fuzz.sh runs
#   it. CASES (default: cases/<name> beside the CMakeLists.txt) are the inputs
#   kept from findings.
#
# The fuzz build (preset "fuzz": clang, -DKV_BUILD_FUZZ=ON, no GUI) builds
# <name> with -fsanitize=fuzzer,address,undefined. clang has no CP932
# execution character set, so every product source (and every fuzz entry) is
# compiled from a copy whose narrow literals hold their CP932 bytes as octal
# escapes (tools/fuzz/cp932_literals.py): the fuzzer sees the markers the
# shipped programs search for. The copies live under <build>/cp932 with the
# source tree's layout; at the end of configuration every target's sources and
# include folders are pointed there, and a source that has no copy stops the
# configuration.
#
# The other builds (GCC, -fexec-charset=CP932) build <name>_replay: the same
# entry point with a main that runs each file given to it, registered with
# CTest over the kept cases, so every finding stays a regression test of the
# shipped code (under the asan preset with the sanitizers too).

set(KV_PYTHON /usr/bin/python3 CACHE FILEPATH "Python used by the build's own tools")
set(KV_CP932_TOOL ${PROJECT_SOURCE_DIR}/tools/fuzz/cp932_literals.py CACHE INTERNAL "")
set(KV_FUZZ_REPLAY_MAIN ${PROJECT_SOURCE_DIR}/tools/fuzz/FuzzReplay.cpp CACHE INTERNAL "")
# Folders whose sources are the product's (and so are rewritten for clang).
set(KV_PRODUCT_DIRS platform mojira cablo core kumovar kvtimer updater afx tools/sign CACHE INTERNAL "")

if(KV_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz build needs clang (cmake --preset fuzz)")
  endif()
  if(KV_BUILD_GUI)
    message(FATAL_ERROR "The fuzz build holds no GUI: configure it with -DKV_BUILD_GUI=OFF (cmake --preset fuzz)")
  endif()
  set(KV_CP932_ROOT ${PROJECT_BINARY_DIR}/cp932)
  # Everything is instrumented for coverage and checked by ASan and UBSan; only
  # the fuzz targets link libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
  set_property(GLOBAL PROPERTY KV_FUZZ_MANIFEST "")
endif()

function(kv_add_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;PRODUCT;INCLUDES;FLAGS;CASES;SEEDS" ${ARGN})
  set(sources)
  foreach(src ${A_SOURCES} ${A_PRODUCT})
    get_filename_component(src ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${src})
  endforeach()
  if(KV_BUILD_FUZZ)
    set(exe ${name})
    add_executable(${exe} ${sources})
    target_link_options(${exe} PRIVATE -fsanitize=fuzzer)
    list(JOIN A_SEEDS " " seeds)
    set_property(GLOBAL APPEND_STRING PROPERTY KV_FUZZ_MANIFEST
                 "${name}\t${CMAKE_CURRENT_BINARY_DIR}/${name}\t${seeds}\n")
  else()
    set(exe ${name}_replay)
    add_executable(${exe} ${sources} ${KV_FUZZ_REPLAY_MAIN})
  endif()
  target_link_libraries(${exe} PRIVATE ${A_LIBS})
  target_include_directories(${exe} PRIVATE ${A_INCLUDES})
  target_compile_options(${exe} PRIVATE ${A_FLAGS})
  if(KV_BUILD_FUZZ)
    return()
  endif()
  if(NOT A_CASES)
    set(A_CASES ${CMAKE_CURRENT_SOURCE_DIR}/cases/${name})
  endif()
  set(cases)
  foreach(c ${A_CASES})
    if(IS_DIRECTORY ${c})
      file(GLOB found CONFIGURE_DEPENDS ${c}/*)
      list(FILTER found EXCLUDE REGEX "\\.md$")
      list(APPEND cases ${found})
    elseif(EXISTS ${c})
      list(APPEND cases ${c})
    endif()
  endforeach()
  if(cases)
    list(SORT cases)
    add_test(NAME ${exe} COMMAND ${exe} ${cases})
    set_tests_properties(${exe} PROPERTIES TIMEOUT 300 LABELS fuzz-replay)
  endif()
endfunction()

# --- The fuzz build's rewritten sources --------------------------------------

# Every product source and every fuzz entry, relative to the source folder.
function(kv_cp932_sources out_var)
  set(patterns)
  foreach(dir ${KV_PRODUCT_DIRS})
    list(APPEND patterns ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.h)
  endforeach()
  list(APPEND patterns ${PROJECT_SOURCE_DIR}/tests/*/fuzz/*.cpp ${PROJECT_SOURCE_DIR}/tests/*/fuzz/*.h)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${patterns})
  list(SORT files)
  set(${out_var} ${files} PARENT_SCOPE)
endfunction()

# A source file mapped to its copy, when it has one.
function(kv_cp932_map_file path mirrored out_var)
  set(result ${path})
  string(FIND "${path}" "${PROJECT_SOURCE_DIR}/" at)
  if(at EQUAL 0)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${path})
    if(rel IN_LIST mirrored)
      set(result ${KV_CP932_ROOT}/${rel})
    endif()
  endif()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

# An include folder of the product or of a fuzz folder mapped to its copy.
function(kv_cp932_map_dir path out_var)
  set(result ${path})
  string(FIND "${path}" "${PROJECT_SOURCE_DIR}/" at)
  if(at EQUAL 0)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${path})
    foreach(dir ${KV_PRODUCT_DIRS})
      if(rel STREQUAL dir OR rel MATCHES "^${dir}/")
        set(result ${KV_CP932_ROOT}/${rel})
      endif()
    endforeach()
    if(rel MATCHES "^tests/[^/]+/fuzz(/|$)")
      set(result ${KV_CP932_ROOT}/${rel})
    endif()
  endif()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

function(kv_cp932_targets dir out_var)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    kv_cp932_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out_var} ${targets} PARENT_SCOPE)
endfunction()

# Run at the end of the top folder's configuration (fuzz build only).
function(kv_fuzz_finish)
  kv_cp932_sources(rels)
  set(outputs)
  set(inputs)
  foreach(rel ${rels})
    list(APPEND outputs ${KV_CP932_ROOT}/${rel})
    list(APPEND inputs ${PROJECT_SOURCE_DIR}/${rel})
  endforeach()
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${KV_PYTHON} ${KV_CP932_TOOL} --line-origin --root ${PROJECT_SOURCE_DIR} --out ${KV_CP932_ROOT} ${rels}
    DEPENDS ${inputs} ${KV_CP932_TOOL}
    COMMENT "Writing the sources with CP932 literals for clang"
    VERBATIM)
  add_custom_target(kv_cp932_sources DEPENDS ${outputs})

  kv_cp932_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "UTILITY" OR type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(base ${t} SOURCE_DIR)
    get_target_property(sources ${t} SOURCES)
    set(mapped)
    foreach(src ${sources})
      get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${base})
      kv_cp932_map_file(${abs} "${rels}" to)
      if(to STREQUAL abs AND abs MATCHES "\\.(cpp|cc|c|h)$")
        message(FATAL_ERROR "${t}: ${src} would be compiled without its CP932 literals")
      endif()
      list(APPEND mapped ${to})
    endforeach()
    set_property(TARGET ${t} PROPERTY SOURCES ${mapped})
    foreach(prop INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
      get_target_property(dirs ${t} ${prop})
      if(dirs)
        set(mapped)
        foreach(d ${dirs})
          kv_cp932_map_dir(${d} to)
          list(APPEND mapped ${to})
        endforeach()
        set_property(TARGET ${t} PROPERTY ${prop} ${mapped})
      endif()
    endforeach()
    add_dependencies(${t} kv_cp932_sources)
  endforeach()

  get_property(manifest GLOBAL PROPERTY KV_FUZZ_MANIFEST)
  file(WRITE ${PROJECT_BINARY_DIR}/fuzz-targets.tsv "${manifest}")
endfunction()

if(KV_BUILD_FUZZ)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL kv_fuzz_finish)
endif()
