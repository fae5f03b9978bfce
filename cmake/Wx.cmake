# wxWidgets for every window target: found once, one precompiled header for
# the wx libraries and one for the wx test programs (a wx translation unit is
# slow to compile, and the two kinds of targets differ in position-independent
# code, so they cannot share one), and corvane_wx_test() for window tests,
# which run on a virtual display of their own.

find_package(wxWidgets REQUIRED COMPONENTS core base)

add_library(corvane_wx INTERFACE)
target_include_directories(corvane_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(corvane_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(corvane_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(corvane_wx INTERFACE ${wxWidgets_LIBRARIES})

# The narrow wx headers the windows of this program use, never <wx/wx.h>.
set(CORVANE_WX_PCH_HEADERS
  <wx/app.h> <wx/button.h> <wx/dialog.h> <wx/event.h> <wx/log.h> <wx/panel.h>
  <wx/radiobut.h> <wx/sizer.h> <wx/statbox.h> <wx/stattext.h> <wx/string.h>
  <wx/textctrl.h> <wx/window.h>
  <algorithm> <cstdint> <cstring> <functional> <map> <memory> <mutex>
  <string> <string_view> <vector>)

add_library(corvane_pch_wx STATIC ${CMAKE_CURRENT_LIST_DIR}/pch_dummy.cpp)
target_compile_options(corvane_pch_wx PRIVATE ${CORVANE_WARNINGS})
target_link_libraries(corvane_pch_wx PUBLIC corvane_wx)
target_precompile_headers(corvane_pch_wx PRIVATE ${CORVANE_WX_PCH_HEADERS})

# corvane_use_wx(<target>): links wx into a library made by corvane_library()
# and gives it the wx precompiled header in place of the standard one.
function(corvane_use_wx target)
  target_link_libraries(${target} PUBLIC corvane_wx)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "STATIC_LIBRARY")
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM corvane_pch_wx)
    add_dependencies(${target} corvane_pch_wx)
  endif()
endfunction()

set(CORVANE_XVFB_RUNNER ${CMAKE_CURRENT_LIST_DIR}/run-with-xvfb)
set(CORVANE_XVFB_SERVER ${CMAKE_CURRENT_LIST_DIR}/xvfb-server)
set(CORVANE_XVFB_INFO ${CMAKE_BINARY_DIR}/xvfb-shared.info)

# One Xvfb server for all window tests of a CTest run, started and ended by a
# fixture; each test still starts its own server when run outside CTest.
function(corvane_xvfb_fixture)
  get_property(done GLOBAL PROPERTY CORVANE_XVFB_FIXTURE)
  if(done)
    return()
  endif()
  set_property(GLOBAL PROPERTY CORVANE_XVFB_FIXTURE ON)
  set(info ${CORVANE_XVFB_INFO})
  add_test(NAME wx.xvfb.start COMMAND ${CORVANE_XVFB_SERVER} start ${info})
  add_test(NAME wx.xvfb.stop COMMAND ${CORVANE_XVFB_SERVER} stop ${info})
  set_tests_properties(wx.xvfb.start PROPERTIES FIXTURES_SETUP corvane_xvfb)
  set_tests_properties(wx.xvfb.stop PROPERTIES FIXTURES_CLEANUP corvane_xvfb)
endfunction()

if(CORVANE_BUILD_TESTS OR NOT DEFINED CORVANE_BUILD_TESTS)
  add_library(corvane_pch_wx_test STATIC ${CMAKE_CURRENT_LIST_DIR}/pch_dummy.cpp)
  target_compile_options(corvane_pch_wx_test PRIVATE ${CORVANE_WARNINGS})
  target_link_libraries(corvane_pch_wx_test PUBLIC corvane_wx GTest::gtest GTest::gmock)
  set_target_properties(corvane_pch_wx_test PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_precompile_headers(corvane_pch_wx_test PRIVATE
    <gtest/gtest.h> <gmock/gmock.h> ${CORVANE_WX_PCH_HEADERS})
endif()

# corvane_wx_test(<name> SOURCES ... [DEPS ...] [ENV <one entry>] [LABEL <label>] [OWN_DISPLAY])
# A window test program: its main (from corvane_ui_testing) starts wx with an
# assert handler that fails the test and logs to standard error, and every
# test case runs on a virtual display (the Xvfb server shared by the run's
# window tests), so no window ever reaches a real display and no modal box can wait
# for a click that never comes. OWN_DISPLAY gives each test case an Xvfb of
# its own, for tests that judge grabs of the screen: on the shared display
# another test's window can cover the one being grabbed. LABEL replaces the
# label wx (one label a program), e.g. postgres for window tests that need
# the PostgreSQL server.
function(corvane_wx_test name)
  if(NOT CORVANE_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "OWN_DISPLAY" "LABEL" "SOURCES;DEPS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${CORVANE_WARNINGS})
  corvane_include_root(root)
  target_include_directories(${name} PRIVATE ${root})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} corvane_ui_testing corvane_pch_wx_test)
  if(ARG_OWN_DISPLAY)
    set(runner "${CORVANE_XVFB_RUNNER}")
  else()
    set(runner "${CORVANE_XVFB_RUNNER};--shared;${CORVANE_XVFB_INFO}")
  endif()
  set_target_properties(${name} PROPERTIES
    POSITION_INDEPENDENT_CODE OFF
    CROSSCOMPILING_EMULATOR "${runner}")
  target_precompile_headers(${name} REUSE_FROM corvane_pch_wx_test)
  # Each property takes one value here: gtest_discover_tests splits lists.
  set(props LABELS wx)
  if(ARG_LABEL)
    set(props LABELS ${ARG_LABEL})
  endif()
  if(NOT ARG_OWN_DISPLAY)
    corvane_xvfb_fixture()
    list(APPEND props FIXTURES_REQUIRED corvane_xvfb)
  endif()
  if(ARG_ENV)
    list(LENGTH ARG_ENV count)
    if(count GREATER 1)
      message(FATAL_ERROR "corvane_wx_test(${name}): one ENV entry at most; set more in the test")
    endif()
    list(APPEND props ENVIRONMENT "${ARG_ENV}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ${props})
endfunction()
