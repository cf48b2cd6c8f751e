# The sources a library or test program compiles: its own files, or, with TW_BATCH_SOURCES,
# generated files that each include TW_BATCH_SIZE (8) of them, which takes well under half the time
# of a whole build (the headers are read once per batch). A batch file is rewritten only when its
# list changes, so editing a source rebuilds its batch and nothing else.
function(tw_batch_sources name out)
  set(srcs ${ARGN})
  if(NOT TW_BATCH_SOURCES)
    set(${out} ${srcs} PARENT_SCOPE)
    return()
  endif()
  set(batches)
  set(body "")
  set(count 0)
  set(index 0)
  foreach(src ${srcs})
    string(APPEND body "#include \"${src}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL TW_BATCH_SIZE)
      set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_batch_${index}.cpp)
      file(CONFIGURE OUTPUT ${file} CONTENT "${body}" @ONLY)
      list(APPEND batches ${file})
      math(EXPR index "${index} + 1")
      set(body "")
      set(count 0)
    endif()
  endforeach()
  if(count GREATER 0)
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_batch_${index}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "${body}" @ONLY)
    list(APPEND batches ${file})
  endif()
  # The originals stay listed (not compiled) so that editors and the build see them as sources.
  set_source_files_properties(${srcs} PROPERTIES HEADER_FILE_ONLY ON)
  set(${out} ${batches} ${srcs} PARENT_SCOPE)
endfunction()

# One static library per module; each module's sources are the .cpp files of its folder.
function(tw_module name)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    # A module whose sources have not landed yet still makes a (empty) library.
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${empty} "namespace tw {}\n")
    set(srcs ${empty})
  endif()
  tw_batch_sources(${name} srcs ${srcs})
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  # Position-independent, like the default (PIE) executables that link it.
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# One test executable per folder of tests/; every .cpp in it is part of it.
function(tw_tests name)
  # NO_LEAK_CHECK: the program drives Mesa or OpenAL, whose drivers leak a little at exit.
  cmake_parse_arguments(T "NO_LEAK_CHECK" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    message(STATUS "${name}: no test sources yet")
    return()
  endif()
  tw_batch_sources(${name} srcs ${srcs})
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_DEPS} tw_testsupport GTest::gtest GTest::gtest_main)
  # Test code needs little optimisation (unoptimised, the instrumented suite runs half as fast
  # again) and no debug information (a failure names its file and line itself); the game's
  # libraries keep theirs. The headers every test file reads are compiled once per program.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release>:-O1> -g0)
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <functional> <map> <memory> <string>
    <vector> "${CMAKE_SOURCE_DIR}/src/platform/core/World.h")
  target_compile_definitions(${name} PRIVATE
    TW_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TW_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(env)
  if(T_NO_LEAK_CHECK)
    set(env ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ${env})
endfunction()
