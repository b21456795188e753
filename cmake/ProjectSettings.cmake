# Two INTERFACE targets that every target links PRIVATE: language settings and warnings.
# No flags go into CMAKE_CXX_FLAGS.
add_library(werkmolch_settings INTERFACE)
target_compile_features(werkmolch_settings INTERFACE cxx_std_23)
set(CMAKE_CXX_EXTENSIONS OFF)
# The fuzz build instruments every library for libFuzzer's coverage and checks it with ASan and
# UBSan; the fuzz targets themselves link libFuzzer's main (fuzz/CMakeLists.txt).
if(WERKMOLCH_FUZZ)
  target_compile_options(werkmolch_settings INTERFACE -fsanitize=fuzzer-no-link,address,undefined
    -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(werkmolch_settings INTERFACE -fsanitize=address,undefined)
elseif(WERKMOLCH_SANITIZE)
  target_compile_options(werkmolch_settings INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(werkmolch_settings INTERFACE -fsanitize=address,undefined)
endif()

add_library(werkmolch_warnings INTERFACE)
target_compile_options(werkmolch_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
  -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual)
# g++ 12 reports false -Wrestrict and -Wmaybe-uninitialized positives inside libstdc++'s
# string and std::optional code at -O2 (GCC bugs 105329, 105562); they say nothing about ours.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(werkmolch_warnings INTERFACE -Wno-restrict -Wno-maybe-uninitialized)
endif()
# clang reports the deprecated std::get_temporary_buffer inside libstdc++ 12's own stable_sort;
# libstdc++ 13 silences it there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(werkmolch_warnings INTERFACE -Wno-deprecated-declarations)
endif()
if(WERKMOLCH_WERROR)
  target_compile_options(werkmolch_warnings INTERFACE -Werror)
endif()

# werkmolch_library(<target> [SOURCES ...] [TESTS ...] [LINKS ...] [PRIVATE_LINKS ...]
#                   [TEST_LINKS ...] [NEEDS_POSTGRES])
# A component library laid out as include/, src/*.cpp and tests/*_test.cpp. LINKS are what its
# public headers expose (users get their include paths and definitions too); PRIVATE_LINKS are
# what only its sources use (users link them, as a static library needs, but compile without).
# With NEEDS_POSTGRES its tests run against the throwaway PostgreSQL cluster of tests/postgres/.
# SOURCES and TESTS name the files (relative to the directory) when several targets share one
# directory (platform/); without them every src/*.cpp and tests/*_test.cpp is taken.
# The tests are built only with WERKMOLCH_TESTS (BUILD_TESTING, and not the fuzz build), and
# TEST_LINKS are linked by them alone.
function(werkmolch_library name)
  cmake_parse_arguments(ARG "NEEDS_POSTGRES" "" "SOURCES;TESTS;LINKS;PRIVATE_LINKS;TEST_LINKS"
                        ${ARGN})
  if(ARG_SOURCES)
    list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS}
    PRIVATE ${ARG_PRIVATE_LINKS} werkmolch_settings werkmolch_warnings)
  if(ARG_SOURCES)
    list(TRANSFORM ARG_TESTS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE tests)
  else()
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  endif()
  if(tests AND WERKMOLCH_TESTS)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_LINKS} GTest::gtest_main
      GTest::gmock werkmolch_settings werkmolch_warnings)
    set(properties ENVIRONMENT "WERKMOLCH_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    if(ARG_NEEDS_POSTGRES)
      list(APPEND properties FIXTURES_REQUIRED ${WERKMOLCH_POSTGRES_FIXTURE})
    endif()
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
  endif()
endfunction()

# The throwaway PostgreSQL cluster of the database and end-to-end tests: a CTest fixture that
# starts it before the first test needing it and stops it after the last, also when tests fail.
# Each build directory has its own cluster (own directory, a free port) described by its own
# state file, so the normal and the sanitizer run never share one.
set(WERKMOLCH_POSTGRES_FIXTURE postgres_cluster)
set(WERKMOLCH_POSTGRES_STATE "${PROJECT_BINARY_DIR}/postgres-cluster.env")
