# Shared helpers for the Quorvane libraries, tests and benchmarks.

# qv_library(NAME DIR LIBS...): one library per folder, made of the folder's own
# sources (sub-folders that are libraries of their own are not included).
function(qv_library name)
  cmake_parse_arguments(QV "" "" "LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(_src)
    add_library(${name} STATIC ${_src})
  else()
    # A folder whose sources have not arrived yet still links as a target.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${QV_LIBS})
    return()
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${QV_LIBS})
  target_compile_definitions(${name} PUBLIC
    QV_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    QV_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    QV_VERSION_RELEASE=${PROJECT_VERSION_PATCH}
    QV_VERSION_BUILD=${PROJECT_VERSION_TWEAK})
endfunction()

# qv_tests(PREFIX LIBS... [WIDGETS] [MAIN target]): every test_*.cpp in the
# current folder becomes its own test program, so one broken test file never
# hides the others. Widget tests get a QApplication; the rest a
# QGuiApplication; MAIN names a test main of the folder's own.
function(qv_tests prefix)
  cmake_parse_arguments(QV "WIDGETS" "MAIN" "LIBS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  file(GLOB _helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_fixture.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*_fixture.h ${CMAKE_CURRENT_SOURCE_DIR}/fake_*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/fake_*.cpp)
  if(QV_MAIN)
    set(_main ${QV_MAIN})
  elseif(QV_WIDGETS)
    set(_main qv_testmain_widgets)
  else()
    set(_main qv_testmain_gui)
  endif()
  foreach(_t ${_tests})
    get_filename_component(_n ${_t} NAME_WE)
    set(_target ${prefix}_${_n})
    add_executable(${_target} ${_t} ${_helpers})
    target_include_directories(${_target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${_target} PRIVATE ${QV_LIBS} ${_main} GTest::gtest GTest::gmock Qt6::Test)
    set_target_properties(${_target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
    # A hang fails within a minute and a half instead of running into the CI limit.
    gtest_discover_tests(${_target} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests PROPERTIES TIMEOUT 90)
  endforeach()
endfunction()

include(GoogleTest)
