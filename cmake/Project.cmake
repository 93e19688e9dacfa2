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

# vm_library(<target> <folder under src> [<folder>...] [WHOLE] [DEPS <targets...>])
# Sources are the .cpp files of the folders (recursively). A library with only headers becomes an
# interface library. WHOLE is for a library whose objects register themselves from static
# initialisers that no code refers to by symbol: every program linking <target> gets all of its
# objects (the archive is <target>_archive, linked whole through the interface target <target>).
function(vm_library target folder)
  cmake_parse_arguments(ARG "WHOLE" "" "DEPS" ${ARGN})
  set(folders ${folder} ${ARG_UNPARSED_ARGUMENTS})
  set(sources "")
  foreach(dir IN LISTS folders)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(sources AND ARG_WHOLE)
    add_library(${target}_archive STATIC ${sources})
    target_link_libraries(${target}_archive PUBLIC vm_flags ${ARG_DEPS})
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}_archive>")
  elseif(sources)
    add_library(${target} STATIC ${sources})
    target_link_libraries(${target} PUBLIC vm_flags ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE vm_flags ${ARG_DEPS})
  endif()
  vm_tests(${target} ${folders})
endfunction()

# Tests of a library: tests/<folder>/*.cpp of each of its folders into <target>_tests, discovered
# by CTest.
function(vm_tests target folder)
  if(NOT VM_BUILD_TESTS)
    return()
  endif()
  set(tests "")
  foreach(dir IN ITEMS ${folder} ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
    list(APPEND tests ${found})
  endforeach()
  if(NOT tests)
    return()
  endif()
  add_executable(${target}_tests ${tests})
  target_link_libraries(${target}_tests PRIVATE ${target} vm_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${target}_tests PRIVATE VM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${target}_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
