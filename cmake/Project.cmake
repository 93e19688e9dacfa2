# Shared build rules. Every library is a folder of sources under src/ (or a few) and its tests live
# in the mirrored folders under tests/, built into one executable per library so a change rebuilds
# little. docs/architecture.md gives the table of libraries and what each may use.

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

# The process allocator of every program (docs/quality-builds.md). A raid allocates and frees small
# blocks at a high rate (events, change records, containers, shared owners), and glibc's malloc
# spends about a tenth of a raid on them; mimalloc replaces malloc and free for the whole process,
# so the C++ operators and the C libraries share it. It is linked even where no symbol of it is
# named, which is what makes it the process's malloc. A sanitizer build keeps the sanitizer's own
# allocator: that is the one that checks the memory.
add_library(vm_allocator INTERFACE)
if(NOT VM_SANITIZE AND NOT VM_FUZZ)
  find_package(mimalloc 2 REQUIRED)
  set(CMAKE_LINK_LIBRARY_USING_VM_NO_AS_NEEDED "LINKER:--push-state,--no-as-needed" "<LINK_ITEM>" "LINKER:--pop-state")
  set(CMAKE_LINK_LIBRARY_USING_VM_NO_AS_NEEDED_SUPPORTED TRUE)
  target_link_libraries(vm_allocator INTERFACE "$<LINK_LIBRARY:VM_NO_AS_NEEDED,mimalloc>")
endif()
# Named as the outside library it stands for; the layering check's table holds only the project's.
add_library(vm::allocator ALIAS vm_allocator)

# vm_library(<target> <folder under src>... [WHOLE] [DEPS <targets...>])
# Sources are the .cpp files of the folders and their subfolders, except a subfolder that holds a
# library of its own: that library is declared first, and its folder is left out of the later
# one. A library without sources becomes an interface library. DEPS are the library's direct
# dependencies, every library whose headers its sources or tests include (scripts/check-layers.py
# holds the build to that). WHOLE is for a library whose objects register themselves from static
# initialisers that no code refers to by symbol: every program linking <target> gets all of its
# objects (the archive is <target>_archive, linked whole through the interface target <target>).
function(vm_library target)
  cmake_parse_arguments(ARG "WHOLE" "" "DEPS" ${ARGN})
  set(folders ${ARG_UNPARSED_ARGUMENTS})
  if(NOT folders)
    message(FATAL_ERROR "vm_library(${target}): no folder")
  endif()
  get_property(claimed GLOBAL PROPERTY VM_LIBRARY_FOLDERS)
  foreach(folder IN LISTS folders)
    foreach(other IN LISTS claimed)
      vm_folder_within(inside ${folder} ${other})
      if(inside)
        message(FATAL_ERROR "vm_library(${target}): ${folder} lies in ${other}, which a library declared "
                            "earlier holds; declare ${target} before that library")
      endif()
    endforeach()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VM_LIBRARY_FOLDERS ${folders})
  vm_folder_files(sources src "${folders}" "${claimed}")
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
  vm_tests(${target} "${folders}" "${claimed}")
endfunction()

# Sets <out> when <folder> is <other> or lies in it.
function(vm_folder_within out folder other)
  string(FIND "${folder}/" "${other}/" at)
  if(at EQUAL 0)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The .cpp files under <root>/<folder> for each of <folders>, without those under a folder of
# <claimed> (the folders of libraries declared earlier).
function(vm_folder_files out root folders claimed)
  set(files)
  foreach(folder IN LISTS folders)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${root}/${folder}/*.cpp)
    foreach(other IN LISTS claimed)
      vm_folder_within(nested ${other} ${folder})
      if(nested)
        list(FILTER found EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${root}/${other}/")
      endif()
    endforeach()
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Tests of a library: tests/<folder>/*.cpp into <target>_tests, discovered by CTest.
function(vm_tests target folders claimed)
  if(NOT VM_BUILD_TESTS)
    return()
  endif()
  vm_folder_files(tests tests "${folders}" "${claimed}")
  if(NOT tests)
    return()
  endif()
  add_executable(${target}_tests ${tests})
  target_link_libraries(${target}_tests PRIVATE ${target} vm_test_support GTest::gtest GTest::gtest_main GTest::gmock vm::allocator)
  target_compile_definitions(${target}_tests PRIVATE VM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${target}_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# vm_test_deps(<target> <targets...>): libraries that only the tests of <target> use, such as a
# world form the tests save and load with; the layering check holds the tests to them.
function(vm_test_deps target)
  if(VM_BUILD_TESTS AND TARGET ${target}_tests)
    target_link_libraries(${target}_tests PRIVATE ${ARGN})
  endif()
endfunction()
