# Helpers every module uses, so that warnings, precompiled headers and test
# registration are set in one place.

set(CORVANE_WARNINGS -Wall -Wextra -Werror -Wno-unused-parameter)

# Every library has one include root, the folder of its component, so that an
# include line names its header from there and names exactly one file:
# "base/String.h" is platform/base/String.h, "document/CorvaneDoc.h" is
# corvane/document/CorvaneDoc.h, "server/TlDoc.h" is qlabcom/server/TlDoc.h,
# "simulators/PseudoTerminal.h" is tools/simulators/PseudoTerminal.h. The
# one-folder components, the video filter, the printer capabilities library
# and the postal address library, are named with their folder
# ("crqdfilter/FilterIds.h"), so their root is the tree's. scripts/check-layers
# keeps it so.
function(corvane_include_root out)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" component "${rel}")
  if(component STREQUAL "crqdfilter" OR component STREQUAL "tldevcap" OR component STREQUAL "zipdb")
    set(${out} ${PROJECT_SOURCE_DIR} PARENT_SCOPE)
  else()
    set(${out} ${PROJECT_SOURCE_DIR}/${component} PARENT_SCOPE)
  endif()
endfunction()

# corvane_soname(<out> <name> <imported target or library file>): the
# versioned name (SONAME) of the library lib<name> the build compiles
# against, for a layer that opens it with dlopen on its first use instead of
# linking it: the program then opens the very library whose declarations it
# was built with.
function(corvane_soname out name from)
  set(files "${from}")
  if(TARGET "${from}")
    get_target_property(files "${from}" INTERFACE_LINK_LIBRARIES)
  endif()
  set(file "")
  foreach(candidate IN LISTS files)
    get_filename_component(base "${candidate}" NAME)
    if(base MATCHES "^lib${name}\\.so")
      set(file "${candidate}")
    endif()
  endforeach()
  get_filename_component(real "${file}" REALPATH)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p "${real}" OUTPUT_VARIABLE dump RESULT_VARIABLE status)
  string(REGEX MATCH "SONAME +([^ \n]+)" found "${dump}")
  if(NOT file OR NOT status EQUAL 0 OR NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "No SONAME of lib${name} in '${files}' (objdump: ${CMAKE_OBJDUMP})")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# corvane_open_on_first_use(<target> <NAME> <name> <imported target>): the
# target compiles against the library lib<name> of the imported target, its
# headers only, and is told its SONAME as CORVANE_<NAME>_SONAME; the library
# is opened with dlopen on its first use (base/SharedLibrary.h), not linked.
function(corvane_open_on_first_use target define name imported)
  corvane_soname(soname ${name} ${imported})
  get_target_property(includes ${imported} INTERFACE_INCLUDE_DIRECTORIES)
  if(includes)
    target_include_directories(${target} PRIVATE ${includes})
  endif()
  target_compile_definitions(${target} PRIVATE CORVANE_${define}_SONAME="${soname}")
endfunction()

# corvane_library(<name> [STATIC|SHARED|MODULE] SOURCES ... [DEPS ...] [PUBLIC_DEPS ...])
function(corvane_library name)
  cmake_parse_arguments(ARG "STATIC;SHARED;MODULE" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  set(kind STATIC)
  if(ARG_SHARED)
    set(kind SHARED)
  elseif(ARG_MODULE)
    set(kind MODULE)
  endif()
  add_library(${name} ${kind} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${CORVANE_WARNINGS})
  corvane_include_root(root)
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
  if(NOT kind STREQUAL "MODULE" AND NOT kind STREQUAL "SHARED")
    target_precompile_headers(${name} REUSE_FROM corvane_pch_std)
  endif()
endfunction()

# One precompiled header of the standard library, shared by the static libraries.
add_library(corvane_pch_std STATIC ${CMAKE_CURRENT_LIST_DIR}/pch_dummy.cpp)
target_compile_options(corvane_pch_std PRIVATE ${CORVANE_WARNINGS})
target_precompile_headers(corvane_pch_std PRIVATE
  <algorithm> <cstdint> <cstring> <functional> <map> <memory> <mutex>
  <string> <string_view> <vector>)

if(CORVANE_BUILD_TESTS OR NOT DEFINED CORVANE_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  # Tests share one precompiled header with GoogleTest in it; it is the
  # costliest header of every test file.
  add_library(corvane_pch_test STATIC ${CMAKE_CURRENT_LIST_DIR}/pch_dummy.cpp)
  target_compile_options(corvane_pch_test PRIVATE ${CORVANE_WARNINGS})
  target_link_libraries(corvane_pch_test PUBLIC GTest::gtest GTest::gmock)
  # The header must be built with the flags of the programs that reuse it.
  set_target_properties(corvane_pch_test PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_precompile_headers(corvane_pch_test PRIVATE
    <gtest/gtest.h> <gmock/gmock.h>
    <algorithm> <cstdint> <cstring> <functional> <map> <memory> <mutex>
    <string> <string_view> <vector>)
endif()

# corvane_test(<name> SOURCES ... [DEPS ...] [LABELS ...] [ENV ...] [NO_MAIN])
# Each test file group becomes one program; CTest sees every GoogleTest case.
function(corvane_test name)
  if(NOT CORVANE_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "NO_MAIN" "" "SOURCES;DEPS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${CORVANE_WARNINGS})
  corvane_include_root(root)
  target_include_directories(${name} PRIVATE ${root})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} corvane_pch_test)
  if(NOT ARG_NO_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_precompile_headers(${name} REUSE_FROM corvane_pch_test)
  # Programs of tests that need no display, for corvane_headless_tests.
  set_property(GLOBAL APPEND PROPERTY CORVANE_HEADLESS_TEST_PROGRAMS ${name})
  set(props)
  if(ARG_LABELS)
    # Test discovery flattens list-valued properties: one label per program.
    list(LENGTH ARG_LABELS count)
    if(count GREATER 1)
      message(FATAL_ERROR "corvane_test(${name}): give one label")
    endif()
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  if(ARG_ENV)
    # For the same reason the environment is set by running the program
    # through env(1), which keeps every entry.
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "env;${ARG_ENV}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ${props})
endfunction()

# corvane_test_locales(<test> <locale>...)
# The machine may have no locale but C generated, so the UTF-8 locales a test
# program's dates need (de_DE, ja_JP, ...) are built for it from the sources
# of the locales package into "locales" in the test's build folder (its
# LOCPATH), before the program is. Nothing is built when localedef or a
# locale's source is missing: the tests then say what they could not use.
function(corvane_test_locales test)
  if(NOT TARGET ${test})
    return()
  endif()
  find_program(LOCALEDEF_PROGRAM localedef)
  if(NOT LOCALEDEF_PROGRAM)
    return()
  endif()
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/locales)
  set(outputs)
  set(commands)
  foreach(locale IN LISTS ARGN)
    if(NOT EXISTS /usr/share/i18n/locales/${locale})
      return()
    endif()
    list(APPEND outputs ${folder}/${locale}.UTF-8/LC_TIME)
    list(APPEND commands COMMAND ${LOCALEDEF_PROGRAM} -i ${locale} -f UTF-8
         ${folder}/${locale}.UTF-8)
  endforeach()
  add_custom_command(OUTPUT ${outputs} ${commands}
    COMMENT "Generating the locales of ${test}" VERBATIM)
  add_custom_target(${test}_locales DEPENDS ${outputs})
  add_dependencies(${test} ${test}_locales)
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/Wx.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Fuzz.cmake)

# corvane_headless_tests builds every test program that needs no display
# (with what those tests use), for runs without one, such as
# scripts/sanitize; corvane_fuzz_replays only the replays of the fuzz
# corpora, which feed every reader of outside bytes its damaged inputs (the
# sanitized part of a CI run). Called once at the end of the tree.
function(corvane_add_headless_tests_target)
  if(NOT CORVANE_BUILD_TESTS)
    return()
  endif()
  get_property(programs GLOBAL PROPERTY CORVANE_HEADLESS_TEST_PROGRAMS)
  add_custom_target(corvane_headless_tests)
  add_dependencies(corvane_headless_tests ${programs})
  get_property(replays GLOBAL PROPERTY CORVANE_FUZZ_REPLAY_PROGRAMS)
  add_custom_target(corvane_fuzz_replays)
  if(replays)
    add_dependencies(corvane_fuzz_replays ${replays})
  endif()
endfunction()
