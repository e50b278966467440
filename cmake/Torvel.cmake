# Helpers shared by every folder's CMakeLists.txt.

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

# torvel_test(NAME <exe> LIBS <deps>): one GoogleTest program from every .cpp file of the
# calling folder, registered with CTest. Tests run with the source tree as working folder
# so that they find fixtures under tests/.
function(torvel_test)
  cmake_parse_arguments(T "" "NAME" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${T_NAME} ${sources})
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${T_NAME} PRIVATE
    TORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TORVEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo" OR CMAKE_BUILD_TYPE STREQUAL "Release")
    # Test code is compiled once and run briefly: -O1 builds it in two thirds of the time of
    # -O2. The code under test keeps its own optimisation, in its libraries.
    target_compile_options(${T_NAME} PRIVATE -O1)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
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
    add_executable(replay_${F_NAME} ${F_SOURCE} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(replay_${F_NAME} PRIVATE ${F_LIBS})
    target_include_directories(replay_${F_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/src)
    add_test(NAME replay_${F_NAME} COMMAND replay_${F_NAME} ${corpus})
  endif()
endfunction()

# torvel_benchmark(NAME <exe> SOURCES <files> LIBS <deps>): a Google Benchmark program.
function(torvel_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_include_directories(${B_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_property(GLOBAL APPEND PROPERTY TORVEL_BENCHMARKS ${B_NAME})
endfunction()
