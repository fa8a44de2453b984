# Helpers that keep a package's CMakeLists.txt down to its file lists.
#
#   kestrovale_add_package(domain
#     SOURCES src/entities/script.cpp ...
#     DEPENDS kestrovale_core Qt6::Core)
#   kestrovale_add_tests(domain
#     SOURCES tests/script_test.cpp ...
#     DEPENDS ...            # extra libraries for the tests only
#     GUI)                   # the test main creates a QApplication
#   kestrovale_add_public_headers_test()  # once, after every library
#   kestrovale_add_benchmark(domain_script
#     SOURCES script_bench.cpp          # relative to bench/<area>/
#     DEPENDS kestrovale_domain)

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
  # For the public headers test: every library, with where it lives.
  set_property(GLOBAL APPEND PROPERTY KESTROVALE_PACKAGE_TARGETS ${target})
  set_property(TARGET ${target} PROPERTY KESTROVALE_PUBLIC_HEADERS ${public_headers})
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

# One translation unit per public header of every package (the testing
# libraries' included), compiled with none of the project's own options or
# definitions: what a header needs must come with the libraries it belongs
# to. Besides, one source includes all of them together, and a second
# target does the same with the public headers of the app's libraries
# (under apps/): two declarations of one name, which no header alone shows,
# fail there. Building the targets is the test; call this once every
# library is declared.
function(kestrovale_add_public_headers_test)
  if(NOT KESTROVALE_BUILD_TESTS)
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
