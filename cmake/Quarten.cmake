# quarten_add_deliverable(<target> <FILE.DLL> SOURCES ...)
# A deliverable is a shared object named exactly as shipped, placed in the
# driver folder. Only its extern "C" exports are visible; it binds its own
# symbols first, so two deliverables exporting one name never interpose.
# It runs on the platform layer and never links another deliverable.
function(quarten_add_deliverable target file_name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  string(REGEX REPLACE "\\.DLL$" "" base_name "${file_name}")
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${base_name}
    SUFFIX ".DLL"
    LIBRARY_OUTPUT_DIRECTORY ${QUARTEN_DRIVER_DIR}
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    BUILD_RPATH "$ORIGIN/../lib"
    INSTALL_RPATH "$ORIGIN/../lib")
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic -Wl,--no-undefined)
  target_link_libraries(${target} PRIVATE quarten_platform ${ARG_LIBS})
endfunction()

# quarten_add_test(<target> SOURCES ... [LIBS ...])
# One GoogleTest program per folder; every test gets a fresh state root.
function(quarten_add_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${target} PRIVATE quarten_test_support quarten_platform ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_dependencies(${target} quarten_driver)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
endfunction()
