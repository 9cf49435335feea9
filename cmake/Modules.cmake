# Headers nearly every file of the tree reads, parsed once for all the libraries and once for
# all the test programs: each target reuses one of two precompiled headers instead of building
# its own. A reuse needs the same compile flags, so the two donors carry the same usage
# requirements as the targets that borrow from them; GCC refuses a mismatched header with a
# -Winvalid-pch warning, which the warnings-as-errors build turns into a failure.
set(SUPERHERO_COMMON_HEADERS <algorithm> <any> <array> <cmath> <cstdint> <functional> <memory>
    <optional> <span> <string> <string_view> <unordered_map> <utility> <vector>
    <glm/glm.hpp> <glm/gtc/quaternion.hpp> <glm/gtx/quaternion.hpp> <fmt/format.h>
    <engine/core/world.h>)

# The test programs' own sources are large, run once and are never what is measured: built
# without optimisation they cost a third less to compile, while the code under test keeps the
# flags of its build.
set(SUPERHERO_TEST_OPTIMISATION -O0)

function(superhero_pch_donor name)
    add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/precompiled.cpp)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE glm::glm spdlog::spdlog fmt::fmt ${ARGN})
    if(SUPERHERO_PRECOMPILE)
        target_precompile_headers(${name} PRIVATE ${SUPERHERO_COMMON_HEADERS})
    endif()
endfunction()

if(SUPERHERO_PRECOMPILE)
    superhero_pch_donor(superhero_pch_libs)
    if(SUPERHERO_TESTS)
        superhero_pch_donor(superhero_pch_tests GTest::gtest)
        target_precompile_headers(superhero_pch_tests PRIVATE <gtest/gtest.h>)
        target_compile_options(superhero_pch_tests PRIVATE ${SUPERHERO_TEST_OPTIMISATION})
    endif()
endif()

function(superhero_precompile target donor)
    if(SUPERHERO_PRECOMPILE)
        target_precompile_headers(${target} REUSE_FROM ${donor})
    endif()
endfunction()

# Each target compiles its sources a batch at a time, so the headers its files share are read
# once a batch rather than once a file. A file that cannot share a batch (it defines what
# another file of its target also defines in file scope) sets SKIP_UNITY_BUILD_INCLUSION.
set(SUPERHERO_UNITY_BATCH 8 CACHE STRING "Sources of one target compiled together")
function(superhero_unity target)
    if(SUPERHERO_UNITY)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON
            UNITY_BUILD_BATCH_SIZE ${SUPERHERO_UNITY_BATCH})
        # GCC spares the main file from its subobject-linkage warning, which is meant for
        # headers; in a batch every source but the first counts as included, so each test
        # fixture or private type of an anonymous namespace would trip it.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
        endif()
    endif()
endfunction()

# One static library per source folder, its sources found by glob so that adding a file
# needs no edit here. superhero_module(NAME DIR [DEPS ...])
function(superhero_module name dir)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARGN})
        superhero_precompile(${name} superhero_pch_libs)
        superhero_unity(${name})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARGN})
    endif()
endfunction()

# One test program per folder of tests/. superhero_tests(NAME DIR DEPS...)
function(superhero_tests name dir)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
    superhero_precompile(${name} superhero_pch_tests)
    superhero_unity(${name})
    target_compile_options(${name} PRIVATE ${SUPERHERO_TEST_OPTIMISATION})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${SUPERHERO_TEST_TIMEOUT}
        ENVIRONMENT "SDL_AUDIODRIVER=dummy;SUPERHERO_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
