# Helpers that keep a package's CMakeLists.txt down to its file lists.
#
#   kestrovale_add_package(domain
#     SOURCES src/entities/script.cpp ...
#     DEPENDS kestrovale_core Qt6::Core)
#   kestrovale_add_tests(domain
#     SOURCES tests/script_test.cpp ...
#     DEPENDS ...            # extra libraries for the tests only
#     GUI)                   # the test main creates a QApplication
#   kestrovale_add_benchmark(domain_script
#     SOURCES script_bench.cpp          # relative to bench/<area>/
#     DEPENDS kestrovale_domain)

set(KESTROVALE_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough -Werror
    # Designated initializers stand for named arguments; omitted members
    # take their defaults on purpose.
    -Wno-missing-field-initializers)

function(kestrovale_target_defaults target)
  target_compile_options(${target} PRIVATE ${KESTROVALE_WARNINGS})
  target_compile_definitions(${target} PRIVATE
    QT_NO_KEYWORDS QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_USE_QSTRINGBUILDER)
endfunction()

function(kestrovale_add_package area)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  set(target kestrovale_${area})
  file(GLOB_RECURSE public_headers CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/include/*.h")
  add_library(${target} STATIC ${ARG_SOURCES} ${public_headers})
  target_include_directories(${target}
    PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/include"
    PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  kestrovale_target_defaults(${target})
endfunction()

function(kestrovale_add_tests area)
  if(NOT KESTROVALE_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;DEPENDS" ${ARGN})
  set(target kestrovale_${area}_tests)
  add_executable(${target} ${ARG_SOURCES})
  if(ARG_GUI)
    set(test_main kestrovale_test_main_gui)
  else()
    set(test_main kestrovale_test_main)
  endif()
  target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/src"
    "${CMAKE_CURRENT_SOURCE_DIR}/tests")
  target_link_libraries(${target} PRIVATE kestrovale_${area} ${ARG_DEPENDS} ${test_main}
    GTest::gtest GTest::gmock)
  kestrovale_target_defaults(${target})
  gtest_discover_tests(${target}
    WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()

function(kestrovale_add_benchmark name)
  if(NOT KESTROVALE_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  set(target kestrovale_${name}_bench)
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} benchmark::benchmark_main)
  kestrovale_target_defaults(${target})
endfunction()
