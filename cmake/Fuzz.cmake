# Fuzz targets. A harness is one source defining LLVMFuzzerTestOneInput and a
# kept corpus folder beside it. Every target is built two ways:
# - always, as the CTest program <name>_replay (label "fuzz"), which feeds the
#   harness every file of the corpus and then a few thousand inputs mutated
#   from them with a fixed seed; it fails on a crash, an escaping exception, a
#   hang or an absurd allocation;
# - with -DCORVANE_FUZZ=ON under clang, as the libFuzzer program <name> with
#   the address and undefined-behaviour sanitizers (scripts/fuzz runs it). In
#   that configuration every library is built with the same sanitizers and
#   coverage (scripts/fuzz builds only the target it runs).
#
# corvane_fuzz(<name> SOURCES <harness.cpp> ... [DEPS ...] CORPUS <dir> [DICT <file>])

option(CORVANE_FUZZ "Build the fuzz targets as libFuzzer programs (clang only)" OFF)
set(CORVANE_FUZZ_REPLAY_MAIN ${CMAKE_CURRENT_LIST_DIR}/FuzzReplay.cpp)

if(CORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "CORVANE_FUZZ needs clang (configure with CMAKE_CXX_COMPILER=clang++)")
  endif()
  set(CORVANE_FUZZ_SANITIZERS
      -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${CORVANE_FUZZ_SANITIZERS} -fsanitize=fuzzer-no-link)
  add_link_options(${CORVANE_FUZZ_SANITIZERS})
  # The shared precompiled headers were made before this file was included;
  # their flags must match the libraries that reuse them.
  foreach(pch corvane_pch_std corvane_pch_test)
    if(TARGET ${pch})
      target_compile_options(${pch} PRIVATE ${CORVANE_FUZZ_SANITIZERS} -fsanitize=fuzzer-no-link)
    endif()
  endforeach()
  # Warnings are errors in the normal (gcc) build; clang's extra warnings in
  # other modules must not keep a fuzzing run from starting.
  list(APPEND CORVANE_WARNINGS -Wno-error)
endif()

# The replay driver is compiled once and its object linked into every replay
# program (an object library, so that its test registration and allocation
# limit are always linked in); each program names itself and its corpus in a
# generated source of two constants.
if(CORVANE_BUILD_TESTS OR NOT DEFINED CORVANE_BUILD_TESTS)
  add_library(corvane_fuzz_replay OBJECT ${CORVANE_FUZZ_REPLAY_MAIN})
  target_compile_options(corvane_fuzz_replay PRIVATE ${CORVANE_WARNINGS})
  target_link_libraries(corvane_fuzz_replay PRIVATE corvane_pch_test)
  set_target_properties(corvane_fuzz_replay PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_precompile_headers(corvane_fuzz_replay REUSE_FROM corvane_pch_test)
endif()

function(corvane_fuzz name)
  cmake_parse_arguments(ARG "" "CORPUS;DICT" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_CORPUS)
    message(FATAL_ERROR "corvane_fuzz(${name}): CORPUS <dir> is required")
  endif()
  get_filename_component(corpus "${ARG_CORPUS}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(dict "")
  if(ARG_DICT)
    get_filename_component(dict "${ARG_DICT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()

  if(CORVANE_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${CORVANE_WARNINGS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    # What scripts/fuzz needs to know about the target.
    file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/fuzz-targets/${name}.env"
         CONTENT "binary='$<TARGET_FILE:${name}>'\ncorpus='${corpus}'\ndict='${dict}'\n")
  endif()

  set(names "${CMAKE_CURRENT_BINARY_DIR}/${name}_replay_names.cpp")
  file(CONFIGURE OUTPUT "${names}" CONTENT
    "extern const char kCorvaneFuzzTarget[] = \"@name@\";\nextern const char kCorvaneFuzzCorpus[] = \"@corpus@\";\n"
    @ONLY)
  # Compiled on its own, the names file is too small to pay for loading the
  # precompiled header; in a batch it rides along with the harness.
  if(NOT CMAKE_UNITY_BUILD)
    set_source_files_properties("${names}" PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
  corvane_test(${name}_replay
    SOURCES ${ARG_SOURCES} "${names}"
    DEPS ${ARG_DEPS} corvane_fuzz_replay
    LABELS fuzz)
  # For corvane_fuzz_replays.
  if(TARGET ${name}_replay)
    set_property(GLOBAL APPEND PROPERTY CORVANE_FUZZ_REPLAY_PROGRAMS ${name}_replay)
  endif()
endfunction()
