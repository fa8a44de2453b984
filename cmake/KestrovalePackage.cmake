# Helpers that keep a package's CMakeLists.txt down to its file lists.
#
#   kestrovale_add_package(domain
#     SOURCES src/entities/script.cpp ...
#     RESOURCES PREFIX "/kestrovale_domain" FILES assets/logo.png   # Qt resources
#     DEPENDS kestrovale_core Qt6::Core)
#   kestrovale_add_tests(domain
#     SOURCES tests/script_test.cpp ...
#     DEPENDS ...            # extra libraries for the tests only
#     GUI)                   # the test main creates a QApplication
#   kestrovale_add_tests(desktop_shell BINARY screens   # a second binary, kestrovale_desktop_shell_screens_tests
#     SOURCES tests/window_placement_screens_test.cpp
#     TWO_SCREENS)           # the offscreen platform with two screens of known places
#   kestrovale_add_test_program(kestrovale_capture_check   # a helper program or own-main test
#     SOURCES tests/capture_check_main.cpp
#     DEPENDS kestrovale_speech)
#   kestrovale_add_screenshot_test(reading_mode
#     PROGRAM kestrovale_reading_mode_shot SCREEN 1400x900 TIMEOUT 60
#     OUTPUT screenshot WRITES reading_mode.png)
#   kestrovale_add_public_headers_test()  # once, after every library
#   kestrovale_add_benchmark(domain_script
#     SOURCES script_bench.cpp          # relative to bench/<area>/
#     DEPENDS kestrovale_domain)

# The tests on a real X server start one of their own (Xvfb with openbox);
# without Xvfb they are left out.
find_program(KESTROVALE_XVFB Xvfb)

set(KESTROVALE_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough -Werror
    # Designated initializers stand for named arguments; omitted members
    # take their defaults on purpose.
    -Wno-missing-field-initializers)

# Definitions the public headers rely on travel with a library to whatever
# links it: a header may name a member `emit`, which Qt's keywords would
# turn into a macro.
set(KESTROVALE_PUBLIC_DEFINITIONS QT_NO_KEYWORDS)

# The stricter definitions only our own sources are held to.
set(KESTROVALE_PRIVATE_DEFINITIONS QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_USE_QSTRINGBUILDER)

function(kestrovale_target_defaults target)
  target_compile_options(${target} PRIVATE ${KESTROVALE_WARNINGS})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_compile_definitions(${target} PRIVATE ${KESTROVALE_PUBLIC_DEFINITIONS})
  else()
    target_compile_definitions(${target} PUBLIC ${KESTROVALE_PUBLIC_DEFINITIONS})
  endif()
  target_compile_definitions(${target} PRIVATE ${KESTROVALE_PRIVATE_DEFINITIONS})
endfunction()

function(kestrovale_add_package area)
  cmake_parse_arguments(ARG "" "" "SOURCES;RESOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  set(target kestrovale_${area})
  file(GLOB_RECURSE public_headers CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/include/*.h")
  add_library(${target} STATIC ${ARG_SOURCES} ${public_headers})
  if(ARG_RESOURCES)
    qt_add_resources(${target} ${target}_resources ${ARG_RESOURCES})
  endif()
  target_include_directories(${target}
    PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/include"
    PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  kestrovale_target_defaults(${target})
  kestrovale_use_precompiled_headers(${target} kestrovale_library_headers)
  # For the public headers test: every library, with where it lives.
  set_property(GLOBAL APPEND PROPERTY KESTROVALE_PACKAGE_TARGETS ${target})
  set_property(TARGET ${target} PROPERTY KESTROVALE_PUBLIC_HEADERS ${public_headers})
endfunction()

# Precompiled headers: a donor target compiles a list of system headers once
# and the targets of one kind reuse it (kestrovale_library_headers for the
# libraries, kestrovale_test_headers for the test binaries and their mains).
# g++ refuses a header made with a definition its user lacks, so a donor has
# only the definitions all its users have, taking further libraries'
# include folders without their definitions; -Winvalid-pch with -Werror
# turns any mismatch into a build failure, never a silent slow build.
function(kestrovale_add_precompiled_headers donor)
  if(NOT KESTROVALE_PRECOMPILE_HEADERS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LINKS;INCLUDES_OF;HEADERS;OPTIONS" ${ARGN})
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${donor}.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "// Only here to compile ${donor}'s precompiled header.\n")
  add_library(${donor} OBJECT "${source}")
  set_target_properties(${donor} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${donor} PRIVATE ${ARG_LINKS})
  foreach(library IN LISTS ARG_INCLUDES_OF)
    target_include_directories(${donor} SYSTEM PRIVATE $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_precompile_headers(${donor} PRIVATE ${ARG_HEADERS})
  target_compile_options(${donor} PRIVATE ${ARG_OPTIONS})
  kestrovale_target_defaults(${donor})
  kestrovale_precompiled_header_options(${donor})
endfunction()

# With a precompiled header ccache needs the settings of its manual's
# "Precompiled headers" (KESTROVALE_PCH_LAUNCHER, KESTROVALE_PCH_OPTIONS).
function(kestrovale_precompiled_header_options target)
  target_compile_options(${target} PRIVATE ${KESTROVALE_PCH_OPTIONS})
  if(KESTROVALE_PCH_LAUNCHER)
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER ${KESTROVALE_PCH_LAUNCHER})
  endif()
endfunction()

function(kestrovale_use_precompiled_headers target donor)
  if(KESTROVALE_PRECOMPILE_HEADERS AND TARGET ${donor})
    kestrovale_precompiled_header_options(${target})
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endif()
endfunction()

# The defaults of the test binaries and their mains, with the options of
# KESTROVALE_TEST_OPTIMIZATION (their precompiled header's too).
function(kestrovale_test_defaults target)
  kestrovale_target_defaults(${target})
  target_compile_options(${target} PRIVATE ${KESTROVALE_TEST_OPTIMIZATION})
  kestrovale_use_precompiled_headers(${target} kestrovale_test_headers)
endfunction()

function(kestrovale_add_tests area)
  if(NOT KESTROVALE_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI;TWO_SCREENS" "BINARY" "SOURCES;DEPENDS" ${ARGN})
  if(ARG_BINARY)
    set(target kestrovale_${area}_${ARG_BINARY}_tests)
  else()
    set(target kestrovale_${area}_tests)
  endif()
  add_executable(${target} ${ARG_SOURCES})
  if(ARG_TWO_SCREENS)
    set(test_main kestrovale_test_main_two_screens)
  elseif(ARG_GUI)
    set(test_main kestrovale_test_main_gui)
  else()
    set(test_main kestrovale_test_main)
  endif()
  target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/src"
    "${CMAKE_CURRENT_SOURCE_DIR}/tests")
  target_link_libraries(${target} PRIVATE kestrovale_${area} ${ARG_DEPENDS} ${test_main}
    GTest::gtest GTest::gmock)
  kestrovale_test_defaults(${target})
  gtest_discover_tests(${target}
    WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()

# A program of the tests that is not a GoogleTest binary of kestrovale_add_tests:
# a child process a test starts, a screenshot program, or a test binary with
# a main of its own (which registers itself with gtest_discover_tests).
function(kestrovale_add_test_program target)
  if(NOT KESTROVALE_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS})
  # The tests' precompiled header holds GoogleTest, whose definitions a
  # program without it lacks.
  if(GTest::gtest IN_LIST ARG_DEPENDS)
    kestrovale_test_defaults(${target})
  else()
    kestrovale_target_defaults(${target})
  endif()
endfunction()

# A program that draws screens on a private X server (testing/screenshot_test.sh:
# Xvfb of SCREEN pixels with openbox) and must write every file of WRITES
# into OUTPUT (under this folder's build tree), its one argument, within
# TIMEOUT seconds.
function(kestrovale_add_screenshot_test name)
  if(NOT KESTROVALE_BUILD_TESTS OR NOT KESTROVALE_XVFB)
    return()
  endif()
  cmake_parse_arguments(ARG "" "PROGRAM;SCREEN;TIMEOUT;OUTPUT" "WRITES" ${ARGN})
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${ARG_OUTPUT}")
  list(TRANSFORM ARG_WRITES PREPEND "${output}/")
  add_test(NAME kestrovale_${name}_screenshot_test
    COMMAND "${PROJECT_SOURCE_DIR}/testing/screenshot_test.sh" ${ARG_SCREEN} ${ARG_TIMEOUT}
      "$<TARGET_FILE:${ARG_PROGRAM}>" "${output}" ${ARG_WRITES})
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
  set_property(GLOBAL APPEND PROPERTY KESTROVALE_BENCHMARK_TARGETS ${target})
endfunction()

# One translation unit per public header of every package (the testing
# libraries' included), compiled with none of the project's own options or
# definitions: what a header needs must come with the libraries it belongs
# to. Besides, one source includes all of them together, and a second
# target does the same with the public headers of the app's libraries
# (under apps/): two declarations of one name, which no header alone shows,
# fail there. Building the targets is the test; call this once every
# library is declared.
function(kestrovale_add_public_headers_test)
  if(NOT KESTROVALE_BUILD_TESTS OR NOT KESTROVALE_CHECK_HEADERS)
    return()
  endif()
  set(out "${CMAKE_CURRENT_BINARY_DIR}/public_headers")
  set(root "${PROJECT_SOURCE_DIR}/packages")
  file(GLOB package_dirs LIST_DIRECTORIES true "${root}/*")
  set(sources)
  set(libraries)
  set(all_included)
  foreach(package_dir IN LISTS package_dirs)
    if(NOT EXISTS "${package_dir}/CMakeLists.txt")
      continue()
    endif()
    get_filename_component(package "${package_dir}" NAME)
    list(APPEND libraries ${package})
    if(TARGET ${package}_testing)
      list(APPEND libraries ${package}_testing)
    endif()
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS
      "${package_dir}/include/*.h" "${package_dir}/testing/include/*.h")
    foreach(header IN LISTS headers)
      string(REGEX REPLACE "^.*/include/" "" included "${header}")
      string(MAKE_C_IDENTIFIER "${included}" name)
      set(source "${out}/${name}.cpp")
      file(CONFIGURE OUTPUT "${source}" CONTENT "#include \"${included}\"\n")
      list(APPEND sources "${source}")
      string(APPEND all_included "#include \"${included}\"\n")
    endforeach()
  endforeach()
  # Libraries a package keeps in a folder of its own (the editor's canvas),
  # found by where kestrovale_add_package declared them.
  get_property(targets GLOBAL PROPERTY KESTROVALE_PACKAGE_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(source_dir ${target} SOURCE_DIR)
    string(FIND "${source_dir}/" "${root}/" at)
    if(NOT at EQUAL 0 OR target IN_LIST libraries)
      continue()
    endif()
    list(APPEND libraries ${target})
    get_target_property(headers ${target} KESTROVALE_PUBLIC_HEADERS)
    foreach(header IN LISTS headers)
      string(REGEX REPLACE "^.*/include/" "" included "${header}")
      string(MAKE_C_IDENTIFIER "${included}" name)
      set(source "${out}/${name}.cpp")
      file(CONFIGURE OUTPUT "${source}" CONTENT "#include \"${included}\"\n")
      list(APPEND sources "${source}")
      string(APPEND all_included "#include \"${included}\"\n")
    endforeach()
  endforeach()
  file(CONFIGURE OUTPUT "${out}/all_packages.cpp" CONTENT "${all_included}")
  set(main "${out}/main.cpp")
  file(CONFIGURE OUTPUT "${main}" CONTENT "int main() { return 0; }\n")
  add_executable(kestrovale_public_headers_test ${sources} "${out}/all_packages.cpp" "${main}")
  set_target_properties(kestrovale_public_headers_test PROPERTIES AUTOMOC OFF)
  target_link_libraries(kestrovale_public_headers_test PRIVATE ${libraries})
  add_test(NAME kestrovale_public_headers_test COMMAND kestrovale_public_headers_test)

  # The app's libraries, found by where kestrovale_add_package declared them.
  set(app_libraries)
  set(app_included)
  get_property(targets GLOBAL PROPERTY KESTROVALE_PACKAGE_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(source_dir ${target} SOURCE_DIR)
    string(FIND "${source_dir}/" "${PROJECT_SOURCE_DIR}/apps/" at)
    if(NOT at EQUAL 0)
      continue()
    endif()
    list(APPEND app_libraries ${target})
    get_target_property(headers ${target} KESTROVALE_PUBLIC_HEADERS)
    foreach(header IN LISTS headers)
      string(REGEX REPLACE "^.*/include/" "" included "${header}")
      string(APPEND app_included "#include \"${included}\"\n")
    endforeach()
  endforeach()
  if(NOT app_libraries)
    return()
  endif()
  file(CONFIGURE OUTPUT "${out}/all_app_libraries.cpp" CONTENT "${app_included}")
  add_executable(kestrovale_app_public_headers_test "${out}/all_app_libraries.cpp" "${main}")
  set_target_properties(kestrovale_app_public_headers_test PROPERTIES AUTOMOC OFF)
  target_link_libraries(kestrovale_app_public_headers_test PRIVATE ${app_libraries})
  add_test(NAME kestrovale_app_public_headers_test COMMAND kestrovale_app_public_headers_test)
endfunction()
