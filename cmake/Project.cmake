# Shared build rules. Every library is one folder of sources under src/ and its tests live in the
# mirrored folder under tests/, built into one executable per library so a change rebuilds little.

find_program(VM_CCACHE ccache)
if(VM_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${VM_CCACHE})
endif()

# The logic must round every single-precision operation as the reference runtime does: no fused
# multiply-add contraction and no fast-math reassociation, on any optimisation level.
add_library(vm_flags INTERFACE)
target_compile_options(vm_flags INTERFACE
  -Wall -Wextra -Wpedantic
  -ffp-contract=off -fno-fast-math
  $<$<CONFIG:Release>:-O2>)
target_include_directories(vm_flags INTERFACE ${PROJECT_SOURCE_DIR}/src)

# Quality builds (docs/quality-builds.md). VM_SANITIZE lists sanitizers for every target of the
# build, e.g. "address,undefined"; a report ends the process instead of being printed and passed
# over, so it fails the test that caused it. VM_FUZZ (clang) instruments every target for libFuzzer
# and links the fuzz targets with it; without it they link a replay main of their own.
set(VM_SANITIZE "" CACHE STRING "Sanitizers for every target (e.g. address,undefined)")
option(VM_FUZZ "Build the fuzz targets with libFuzzer (clang only)" OFF)
if(VM_SANITIZE)
  target_compile_options(vm_flags INTERFACE
    -fsanitize=${VM_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer
    # Checked standard containers: an out-of-range index or an empty front() stops at once.
    -D_GLIBCXX_ASSERTIONS)
  target_link_options(vm_flags INTERFACE -fsanitize=${VM_SANITIZE})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12's flow analysis of the instrumented code reports "may be used uninitialized" inside
    # libstdc++'s own <regex> and <functional>; the sanitizers themselves check what it guesses at.
    target_compile_options(vm_flags INTERFACE -Wno-maybe-uninitialized)
  endif()
endif()
if(VM_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VM_FUZZ needs clang (libFuzzer); this build uses ${CMAKE_CXX_COMPILER_ID}")
  endif()
  target_compile_options(vm_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()

# vm_library(<target> <folder under src> [DEPS <targets...>])
# Sources are the .cpp files of the folder (recursively). A folder with only headers becomes an
# interface library.
function(vm_library target folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC vm_flags ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE vm_flags ${ARG_DEPS})
  endif()
  vm_tests(${target} ${folder})
endfunction()

# Tests of a library: tests/<folder>/*.cpp into <target>_tests, discovered by CTest.
function(vm_tests target folder)
  if(NOT VM_BUILD_TESTS)
    return()
  endif()
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT tests)
    return()
  endif()
  add_executable(${target}_tests ${tests})
  target_link_libraries(${target}_tests PRIVATE ${target} vm_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${target}_tests PRIVATE VM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${target}_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
