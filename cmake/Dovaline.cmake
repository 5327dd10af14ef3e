# Helpers shared by every CMakeLists of the tree.

# dovaline_test(NAME SOURCES... LIBS ... [LABELS label] [SERIAL]): one GoogleTest program
# registered with CTest. SERIAL: its tests run alone, for programs that check what happens in real
# time. The label also names a build target, tests-<label>, that builds every program carrying
# it, so a pass that runs one label (ctest -L <label>) builds just those programs. One label at
# most: the discovered tests take their properties as a flat list, so a second label would be
# read as a property name.
# Test programs include the test support library from tests/ ("Support/...").
function(dovaline_test name)
  cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;LIBS;LABELS" ${ARGN})
  list(LENGTH ARG_LABELS labelCount)
  if(labelCount GREATER 1)
    message(FATAL_ERROR "dovaline_test(${name}): one label at most, not '${ARG_LABELS}'")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # A test's own code is compiled without optimisation: its time goes into parsing and optimising
  # the test framework's macros, not into running them, and the code under test comes from the
  # libraries, built as the build type says. Debug information stays as the build type has it.
  target_compile_options(${name} PRIVATE -O0)
  if(ARG_LABELS)
    if(NOT TARGET tests-${ARG_LABELS})
      add_custom_target(tests-${ARG_LABELS})
    endif()
    add_dependencies(tests-${ARG_LABELS} ${name})
  endif()
  # The properties reach the discovered tests as a flat list that drops empty values, so a
  # property is named only when it has one.
  set(properties "")
  if(ARG_LABELS)
    list(APPEND properties LABELS ${ARG_LABELS})
  endif()
  if(ARG_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# dovaline_bench(NAME SOURCES... LIBS ...): one Google Benchmark program, built but not run by tests.
# Benchmarks include the test support library as the tests do.
function(dovaline_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# dovaline_plugin_compile(TARGET): compiles TARGET as a plug-in's own code: hidden symbols, and
# no unique ones, which g++ makes of some template statics and which pin a library in memory
# (clang has none). For the plug-in and for the static libraries linked into it.
function(dovaline_plugin_compile name)
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -fno-gnu-unique)
  endif()
endfunction()

# dovaline_plugin(NAME SOURCES... LIBS ...): a plug-in library (libNAME.so) that the program loads
# at run time. Only its exports are visible, and it binds to its own symbols, so its own copies
# of foundation parts never mix with the program's; no unique symbols, so it can be unloaded.
function(dovaline_plugin name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  dovaline_plugin_compile(${name})
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic)
  # clang leaves the sanitizer runtimes to the program, so a sanitized plug-in has open symbols.
  if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize" AND NOT DOVALINE_FUZZ AND NOT DOVALINE_TSAN)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# dovaline_fuzz(NAME SOURCES... LIBS ... SEEDS script.py): one libFuzzer program (DOVALINE_FUZZ
# builds only). Its seed corpus is written at build time by running the Python script with the
# folder ${CMAKE_BINARY_DIR}/fuzz/corpus/NAME as its only argument; the folder is emptied first,
# so the script writes every seed it wants. scripts/fuzz.sh finds the programs and their corpora
# through ${CMAKE_BINARY_DIR}/fuzz/targets.txt.
function(dovaline_fuzz name)
  cmake_parse_arguments(ARG "" "SEEDS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SEEDS)
    message(FATAL_ERROR "dovaline_fuzz(${name}): SEEDS names the script that writes its corpus")
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  # Failing inputs go to the build folder, the prefix scripts/fuzz.sh gives, also when the program
  # is started by hand (fuzz/Support/FuzzArtifacts.cpp).
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/Support/FuzzArtifacts.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_compile_definitions(${name} PRIVATE DOVALINE_FUZZ_ARTIFACTS="${CMAKE_BINARY_DIR}/fuzz/crashes/${name}-")

  get_filename_component(seeds "${ARG_SEEDS}" ABSOLUTE)
  # What the seed scripts share (fuzz/Support/SeedWriter.py) writes part of every corpus.
  file(GLOB seed_support "${PROJECT_SOURCE_DIR}/fuzz/Support/*.py")
  set(corpus "${CMAKE_BINARY_DIR}/fuzz/corpus/${name}")
  set(stamp "${CMAKE_BINARY_DIR}/fuzz/corpus/${name}.made")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${corpus}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${corpus}"
    COMMAND ${Python3_EXECUTABLE} "${seeds}" "${corpus}"
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS "${seeds}" ${seed_support}
    COMMENT "Seed corpus of ${name}"
    VERBATIM)
  add_custom_target(${name}Corpus ALL DEPENDS "${stamp}")
  add_dependencies(${name} ${name}Corpus)

  set_property(GLOBAL APPEND PROPERTY DOVALINE_FUZZ_TARGETS ${name})
endfunction()

# Writes ${CMAKE_BINARY_DIR}/fuzz/targets.txt: one line per fuzz program, "name program corpus".
function(dovaline_fuzz_list)
  get_property(names GLOBAL PROPERTY DOVALINE_FUZZ_TARGETS)
  set(lines "")
  foreach(name IN LISTS names)
    string(APPEND lines "${name} $<TARGET_FILE:${name}> ${CMAKE_BINARY_DIR}/fuzz/corpus/${name}\n")
  endforeach()
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/fuzz/targets.txt" CONTENT "${lines}")
endfunction()

# Includes are spelled from src/ ("Host/...", "Foundation/..."), so a library that put all of src/
# on its include path could reach any folder. Each library instead gets a folder of its own in the
# build tree that holds only what it shows: a link to its folder of src/, or to single files.

# dovaline_layer_folder(TARGET SCOPE FOLDER): TARGET shows src/FOLDER, and nothing else of src/.
function(dovaline_layer_folder target scope folder)
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  if(NOT IS_SYMLINK ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# dovaline_layer_files(TARGET SCOPE NAME PATHS...): TARGET shows only the given files or folders
# of src/ (paths relative to src/), under a layer folder called NAME.
function(dovaline_layer_files target scope name)
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  foreach(path ${ARGN})
    if(NOT IS_SYMLINK ${root}/${path})
      get_filename_component(parent ${root}/${path} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${path} ${root}/${path} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()
