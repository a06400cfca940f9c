# quarten_add_deliverable(<target> <FILE.DLL> EXPORTS <list.map> SOURCES ...)
# A deliverable is a shared object named exactly as shipped, placed in the
# driver folder. It exports exactly the extern "C" entries its export list
# names (a linker version script; add a new DLLEXPORT function there, or it
# stays hidden); it binds its own symbols first, so two deliverables
# exporting one name never interpose. It runs on the platform layer and
# never links another deliverable.
function(quarten_add_deliverable target file_name)
  cmake_parse_arguments(ARG "" "EXPORTS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_EXPORTS)
    message(FATAL_ERROR "${file_name}: no export list (EXPORTS <list.map>)")
  endif()
  get_filename_component(export_list ${ARG_EXPORTS} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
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
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic -Wl,--no-undefined
    -Wl,--version-script=${export_list})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${export_list})
  if(QUARTEN_FUZZ)
    # The sanitizer runtime is in the fuzzing program that loads the library.
    target_link_options(${target} PRIVATE -Wl,-z,undefs)
  endif()
  target_link_libraries(${target} PRIVATE quarten_platform ${ARG_LIBS})
endfunction()

# quarten_precompile(<target> <header>)
# With QUARTEN_PCH, the target's sources start from <header> compiled once
# for the target (platform/precompiled.h, common/precompiled.h).
function(quarten_precompile target header)
  if(QUARTEN_PCH)
    target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/${header})
  endif()
endfunction()

# quarten_allow_gcc12_string_restrict(<source>...)
# GCC 12 with optimisation takes "literal" + std::string inside libstdc++ for
# an overlapping copy and reports -Wrestrict, a known false positive of that
# release. The sources named here build many strings that way; only they,
# only with GCC 12, and only that warning are left out. Call it in the folder
# whose targets compile the sources.
function(quarten_allow_gcc12_string_restrict)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -Wno-restrict)
  endif()
endfunction()

# quarten_add_test(<target> SOURCES ... [LIBS ...])
# One GoogleTest program per folder; every test gets a fresh state root.
# Suites named *ChildProcess are the entries of processes that a test starts
# itself: they are not listed as tests.
function(quarten_add_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${target} PRIVATE quarten_test_support quarten_platform ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_dependencies(${target} quarten_driver)
  if(QUARTEN_TEST_PCH)
    target_precompile_headers(${target} REUSE_FROM quarten_test_headers)
  endif()
  if(QUARTEN_TEST_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QUARTEN_TEST_UNITY_SIZE})
  endif()
  if(QUARTEN_TEST_BATCH)
    # Every case stays a CTest test of its own, but the cases run together in
    # one process first (tests/support/batch_run.sh, the test <target>.batch)
    # and each case's test reports what that run printed for it
    # (batch_case.sh). After a run that failed, every case runs by itself;
    # the slow ones always do. Starting a sanitizer-built program costs more
    # than most cases. The run shuffles the cases with a new seed each time,
    # which it prints; a case that failed in it fails (batch_run.sh).
    set(results ${CMAKE_BINARY_DIR}/tests/batch/${target})
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR
      "/bin/sh;${CMAKE_SOURCE_DIR}/tests/support/batch_case.sh;${results}")
    set(batch_script ${CMAKE_CURRENT_BINARY_DIR}/${target}_batch.cmake)
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${target}_slow.cmake "")
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${target}_cost.cmake "")
    file(GENERATE OUTPUT ${batch_script} CONTENT
"include([==[${CMAKE_CURRENT_BINARY_DIR}/${target}_slow.cmake]==] OPTIONAL)
include([==[${CMAKE_CURRENT_BINARY_DIR}/${target}_cost.cmake]==] OPTIONAL)
set(filter [==[-*ChildProcess.*]==])
set(batched \"\")
foreach(name IN LISTS ${target}_TESTS)
  list(FIND ${target}_SLOW \"\${name}\" slow)
  if(slow EQUAL -1)
    list(APPEND batched \"\${name}\")
  else()
    string(APPEND filter \":\${name}\")
  endif()
endforeach()
if(batched)
  add_test(${target}.batch /bin/sh [==[${CMAKE_SOURCE_DIR}/tests/support/batch_run.sh]==]
           [==[${results}]==] [==[$<TARGET_FILE:${target}>]==] \"\${filter}\")
  set_tests_properties(${target}.batch PROPERTIES FIXTURES_SETUP ${target}.batch TIMEOUT 3600
                       WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==] LABELS ${target})
  if(DEFINED ${target}_COST)
    set_tests_properties(${target}.batch PROPERTIES COST \${${target}_COST})
  endif()
  foreach(name IN LISTS batched)
    set_tests_properties(\"\${name}\" PROPERTIES FIXTURES_REQUIRED ${target}.batch)
  endforeach()
endif()
")
  endif()
  # Each case is labelled with its program: `ctest -L <program>` runs them
  # all (a name matched with -R would run only the batch, which passes
  # whatever its cases do).
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "-*ChildProcess.*"
                       PROPERTIES LABELS ${target})
  if(QUARTEN_TEST_BATCH)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${batch_script})
  endif()
endfunction()

# quarten_label_slow(<target> <regex>...)
# Labels "slow" the cases of a test program whose names
# match a regex: the few long end-to-end runs. `ctest -LE slow` leaves them
# out while iterating; the README's test command and CI run everything. The
# cases of a GoogleTest program are known only when ctest reads the list the
# build discovered, so the label is set then.
# A plain test of the current folder (add_test, a fuzz target's corpus run)
# is named exactly instead: quarten_label_slow(<test>).
function(quarten_label_slow target)
  if(TEST ${target})
    set_tests_properties(${target} PROPERTIES LABELS slow)
    return()
  elseif(NOT TARGET ${target})
    return()
  endif()
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(script ${binary_dir}/${target}_slow.cmake)
  set(content "")
  foreach(pattern IN LISTS ARGN)
    string(APPEND content "foreach(name IN LISTS ${target}_TESTS)\n"
           "  if(name MATCHES [==[${pattern}]==])\n"
           "    set_tests_properties(\"\${name}\" PROPERTIES LABELS \"slow;${target}\")\n"
           "    list(APPEND ${target}_SLOW \"\${name}\")\n"
           "  endif()\n"
           "endforeach()\n")
  endforeach()
  file(WRITE ${script} "${content}")
  if(NOT QUARTEN_TEST_BATCH)
    # With the batch run, the program's batch script reads it first.
    set_property(DIRECTORY ${dir} APPEND PROPERTY TEST_INCLUDE_FILES ${script})
  endif()
endfunction()

# quarten_test_cost(<target> <seconds> [<regex> <seconds>]...)
# What the long tests take, in seconds of the sanitizer build, so that
# CTest starts them first even when it has no times of an earlier run
# (Testing/Temporary/CTestCostData.txt, absent in a fresh build folder):
# otherwise it starts them in the order they are listed, and a run on few
# cores can end with one long test running alone. The first figure is a
# GoogleTest program's run of its cases together (<target>.batch); each
# regex with its figure names cases that run by themselves (the slow
# ones). A plain test of the current folder is named exactly instead:
# quarten_test_cost(<test> <seconds>). A cost given here is kept over
# the times CTest measured.
function(quarten_test_cost target seconds)
  if(TEST ${target})
    set_tests_properties(${target} PROPERTIES COST ${seconds})
    return()
  elseif(NOT TARGET ${target})
    return()
  endif()
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(script ${binary_dir}/${target}_cost.cmake)
  set(content "set(${target}_COST ${seconds})\n")
  set(patterns ${ARGN})
  list(LENGTH patterns count)
  while(count GREATER 1)
    list(POP_FRONT patterns pattern case_seconds)
    string(APPEND content "foreach(name IN LISTS ${target}_TESTS)\n"
           "  if(name MATCHES [==[${pattern}]==])\n"
           "    set_tests_properties(\"\${name}\" PROPERTIES COST ${case_seconds})\n"
           "  endif()\n"
           "endforeach()\n")
    list(LENGTH patterns count)
  endwhile()
  if(count EQUAL 1)
    message(FATAL_ERROR "quarten_test_cost(${target}): the regex ${patterns} has no seconds")
  endif()
  file(WRITE ${script} "${content}")
  if(NOT QUARTEN_TEST_BATCH)
    # With the batch run, the program's batch script reads it first.
    set_property(DIRECTORY ${dir} APPEND PROPERTY TEST_INCLUDE_FILES ${script})
  endif()
endfunction()

# quarten_add_resources(<target> <source.rsrc>...)
# Compiles each resource source with rsrcc into a C++ source built into the
# target: the module then carries the resources and registers them with the
# platform layer when it is mapped. rsrcc's depfile names the files a source
# reads (includes, bitmaps, icons, data), so changing any of them rebuilds.
function(quarten_add_resources target)
  foreach(source IN LISTS ARGN)
    get_filename_component(source_path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(stem ${source_path} NAME_WE)
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources/${stem}.cpp)
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources
      COMMAND rsrcc --depfile ${output}.d ${source_path} ${output}
      DEPENDS ${source_path} rsrcc
      DEPFILE ${output}.d
      COMMENT "Compiling resources ${stem} for ${target}"
      VERBATIM)
    target_sources(${target} PRIVATE ${output})
  endforeach()
endfunction()

# quarten_add_fuzz(<target> SOURCES ... [LIBS ...] [CORPUS <folder>]
#                  [SAMPLES <file or folder>...] [MAX_LEN <bytes>])
# A fuzz target of tests/fuzz, named fuzz_<name> after its folder: a
# libFuzzer entry point (LLVMFuzzerTestOneInput) in its sources and its sample
# corpus in CORPUS (corpus/ beside them when not given). In a QUARTEN_FUZZ
# build (clang) it is a libFuzzer program, bin/<target>, run by
# scripts/fuzz.sh; in every other build the same entry runs once over each
# input of the corpus and the SAMPLES (files the build makes, such as the
# shipped model files) as the test <target>_corpus. MAX_LEN: the largest
# input the fuzzer makes (libFuzzer chooses from the sample inputs when not given).
# An optional <name>.dict beside the sources is the fuzzer's dictionary.
function(quarten_add_fuzz target)
  cmake_parse_arguments(ARG "" "CORPUS;MAX_LEN" "SOURCES;LIBS;SAMPLES" ${ARGN})
  string(REGEX REPLACE "^fuzz_" "" name ${target})
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus)
  if(ARG_CORPUS)
    set(corpus ${ARG_CORPUS})
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE quarten_fuzz_support ${ARG_LIBS} quarten_platform)
  add_dependencies(${target} quarten_kpd_files)
  if(QUARTEN_FUZZ)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/fuzz/support/keep_libraries.cpp)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer -Wl,--export-dynamic-symbol=dlclose)
    # What scripts/fuzz.sh needs to know of the target, one setting a line.
    set(manifest "program=$<TARGET_FILE:${target}>\ncorpus=${corpus}\n")
    foreach(sample IN LISTS ARG_SAMPLES)
      string(APPEND manifest "sample=${sample}\n")
    endforeach()
    if(ARG_MAX_LEN)
      string(APPEND manifest "max_len=${ARG_MAX_LEN}\n")
    endif()
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${name}.dict)
      string(APPEND manifest "dict=${CMAKE_CURRENT_SOURCE_DIR}/${name}.dict\n")
    endif()
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz/targets/${name} CONTENT "${manifest}")
  else()
    target_link_libraries(${target} PRIVATE quarten_fuzz_replay)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${target}_corpus COMMAND ${target} ${corpus} ${ARG_SAMPLES})
  endif()
endfunction()
