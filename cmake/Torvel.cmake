# Helpers shared by every folder's CMakeLists.txt.

# The folders of src/, bottom layer first (src/layers.txt, which the layer check reads too).
file(STRINGS ${CMAKE_SOURCE_DIR}/src/layers.txt TORVEL_LAYERS REGEX "^[a-z]")

# torvel_add_layers(): every folder of src/ in the layers' order; each must have its CMakeLists.txt.
macro(torvel_add_layers)
  foreach(dir ${TORVEL_LAYERS})
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/src/${dir}/CMakeLists.txt)
      message(FATAL_ERROR "src/${dir} is a layer (src/layers.txt) without a CMakeLists.txt")
    endif()
    add_subdirectory(src/${dir})
  endforeach()
endmacro()

# torvel_module(NAME <lib> DIRS <folders relative to this CMakeLists> LIBS <deps>
#               [EXCLUDE <files>])
# A static library made of every .cpp file in the given folders (new files are picked up on
# the next build) except the excluded ones, with src/ as its include root.
function(torvel_module)
  cmake_parse_arguments(M "" "NAME" "DIRS;LIBS;EXCLUDE" ${ARGN})
  if(NOT M_DIRS)
    set(M_DIRS .)
  endif()
  set(sources)
  foreach(d ${M_DIRS})
    # An absolute folder without "./" in it, so that excluded files match the globbed paths.
    get_filename_component(dir ${CMAKE_CURRENT_SOURCE_DIR}/${d} ABSOLUTE)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(excluded ${M_EXCLUDE})
    # A name that matches nothing is a typo or a file since moved: say so rather than build it.
    list(FIND sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded} at)
    if(at EQUAL -1)
      message(FATAL_ERROR "torvel_module(${M_NAME}): EXCLUDE names ${excluded}, which is none of its sources")
    endif()
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(NOT sources)
    # A module folder that has no sources yet gives an interface library, so that others can
    # already name it.
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${M_NAME} INTERFACE ${M_LIBS})
    return()
  endif()
  add_library(${M_NAME} STATIC ${sources})
  target_include_directories(${M_NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${M_NAME} PUBLIC ${M_LIBS})
endfunction()

# torvel_test_code(<target>): what every target of test code shares: the include roots, the
# folders of the source tree and the build, and its optimisation.
function(torvel_test_code target)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    TORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TORVEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo" OR CMAKE_BUILD_TYPE STREQUAL "Release")
    # Test code is compiled once and run briefly: -O1 builds it in two thirds of the time of
    # -O2. The code under test keeps its own optimisation, in its libraries.
    target_compile_options(${target} PRIVATE -O1)
  endif()
  if(TORVEL_SANITIZE)
    # Test code runs under AddressSanitizer like the rest, but without the undefined-behaviour
    # checks: they made the test files half again as slow to compile, and the code under test,
    # in src/, keeps them.
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
  endif()
endfunction()

# torvel_usage_flags(<out> <libs>...): a key naming the compile definitions and options that
# the given libraries and those they link hand on to a target linking them.
function(torvel_usage_flags out)
  set(seen)
  set(pending ${ARGN})
  set(flags)
  while(pending)
    list(POP_FRONT pending lib)
    if(lib IN_LIST seen OR lib MATCHES "^(::@|\\$<)")
      continue()
    endif()
    if(NOT TARGET ${lib})
      # An imported library of another folder (pkg-config's), whose flags cannot be read from
      # here: its name stands for them.
      list(APPEND flags ${lib})
      continue()
    endif()
    list(APPEND seen ${lib})
    foreach(property INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS INTERFACE_LINK_LIBRARIES)
      get_target_property(values ${lib} ${property})
      if(NOT values)
        continue()
      endif()
      if(property STREQUAL "INTERFACE_LINK_LIBRARIES")
        list(APPEND pending ${values})
      else()
        list(APPEND flags ${values})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES flags)
  list(SORT flags)
  string(MD5 key "${flags}")
  set(${out} ${key} PARENT_SCOPE)
endfunction()

# GoogleTest and the standard headers most test files include, precompiled once and reused by
# the test programs: a fifth of a test file's compile time went to parsing them.
set(TORVEL_TEST_PCH_HEADERS <gtest/gtest.h> <algorithm> <cstdint> <cstdlib> <filesystem> <fstream>
    <functional> <memory> <optional> <string> <vector>)

# torvel_test(NAME <exe> LIBS <deps> [EXCLUDE <files>]): one GoogleTest program from every .cpp
# file of the calling folder but the excluded ones, registered with CTest. Tests run with the
# source tree as working folder so that they find fixtures under tests/.
function(torvel_test)
  cmake_parse_arguments(T "" "NAME" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded ${T_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${T_NAME} ${sources})
  torvel_test_code(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # A precompiled header is only used with the definitions it was made with, and libraries
  # above the audio layer bring their own (fluidsynth's feature macros): the first test program
  # of each set of definitions builds it, the others reuse it.
  torvel_usage_flags(flags_key ${T_LIBS})
  get_property(pch_owner GLOBAL PROPERTY TORVEL_TEST_PCH_OWNER_${flags_key})
  if(pch_owner)
    target_precompile_headers(${T_NAME} REUSE_FROM ${pch_owner})
  else()
    target_precompile_headers(${T_NAME} PRIVATE ${TORVEL_TEST_PCH_HEADERS})
    set_property(GLOBAL PROPERTY TORVEL_TEST_PCH_OWNER_${flags_key} ${T_NAME})
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  torvel_own_folders(${T_NAME})
endfunction()

# torvel_own_folders(<test>...): each test runs with its own data, settings and picture folders
# under the build folder, never the tester's own; a test that needs others sets them itself.
function(torvel_own_folders)
  foreach(test ${ARGN})
    set(folder ${CMAKE_BINARY_DIR}/test-folders/${test})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "XDG_DATA_HOME=${folder}/data"
      "XDG_CONFIG_HOME=${folder}/config" "XDG_PICTURES_DIR=${folder}/pictures"
      "TORVEL_SETTINGS=${folder}/settings.ini")
  endforeach()
endfunction()

# torvel_fuzz_target(NAME <name> SOURCE <file.cpp> LIBS <deps>)
# The file defines LLVMFuzzerTestOneInput. With TORVEL_FUZZ it builds the libFuzzer program
# fuzz_<name>; else, with TORVEL_REPLAY_CORPORA (the sanitizer build's default), replay_<name>,
# which feeds every file of fuzz/corpus/<name>/ through the entry point (a CTest test, so inputs
# that once broke a reader stay fixed).
function(torvel_fuzz_target)
  cmake_parse_arguments(F "" "NAME;SOURCE" "LIBS" ${ARGN})
  set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${F_NAME})
  if(TORVEL_FUZZ)
    add_executable(fuzz_${F_NAME} ${F_SOURCE})
    target_link_libraries(fuzz_${F_NAME} PRIVATE ${F_LIBS})
    target_link_options(fuzz_${F_NAME} PRIVATE -fsanitize=fuzzer)
    target_include_directories(fuzz_${F_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  elseif(TORVEL_REPLAY_CORPORA)
    # The replay loop is the same for every target: compiled once.
    if(NOT TARGET torvel_replay_main)
      add_library(torvel_replay_main OBJECT ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    endif()
    add_executable(replay_${F_NAME} ${F_SOURCE} $<TARGET_OBJECTS:torvel_replay_main>)
    target_link_libraries(replay_${F_NAME} PRIVATE ${F_LIBS})
    target_include_directories(replay_${F_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/src)
    add_test(NAME replay_${F_NAME} COMMAND replay_${F_NAME} ${corpus})
    torvel_own_folders(replay_${F_NAME})
  endif()
endfunction()

# torvel_benchmark(NAME <exe> SOURCES <files> LIBS <deps>): a Google Benchmark program.
function(torvel_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  # Benchmarks share the tests' stand-ins (tests/support, the test pictures).
  target_include_directories(${B_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_property(GLOBAL APPEND PROPERTY TORVEL_BENCHMARKS ${B_NAME})
endfunction()
