# Third-party libraries, all from Debian packages (see scripts/install-deps). The program's
# first; the test tools only when the tests (WERKMOLCH_TESTS) or the benchmark are built.
find_package(PkgConfig REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(fmt REQUIRED)
find_package(CLI11 REQUIRED)
find_package(mstch REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS stacktrace_backtrace)
find_package(Threads REQUIRED)
pkg_check_modules(RE2 REQUIRED IMPORTED_TARGET re2)
pkg_check_modules(PQ REQUIRED IMPORTED_TARGET libpq)
if(WERKMOLCH_TESTS)
  find_package(GTest REQUIRED)
  pkg_check_modules(PQXX REQUIRED IMPORTED_TARGET libpqxx)  # the tests' own database client
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
if(WERKMOLCH_BENCH)
  find_package(simdjson REQUIRED)  # the benchmark's parsing floor only
endif()

# Boost.Stacktrace's libbacktrace backend includes <backtrace.h>, which Debian ships only in
# GCC's private include directory. Other compilers (clang) get a directory of their own that
# holds just that header pair, linked from where GCC keeps it.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  execute_process(COMMAND gcc -print-file-name=include OUTPUT_VARIABLE gcc_include
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(WERKMOLCH_BACKTRACE_INCLUDE_DIR ${CMAKE_BINARY_DIR}/gcc-backtrace)
  file(MAKE_DIRECTORY ${WERKMOLCH_BACKTRACE_INCLUDE_DIR})
  foreach(header backtrace.h backtrace-supported.h)
    if(NOT EXISTS ${gcc_include}/${header})
      message(FATAL_ERROR "${header} not found in ${gcc_include}")
    endif()
    file(CREATE_LINK ${gcc_include}/${header} ${WERKMOLCH_BACKTRACE_INCLUDE_DIR}/${header}
         SYMBOLIC)
  endforeach()
endif()
