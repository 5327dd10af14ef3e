# Helpers shared by every CMakeLists of the tree.

# dovaline_test(NAME SOURCES... LIBS ...): one GoogleTest program registered with CTest.
function(dovaline_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
endfunction()

# dovaline_bench(NAME SOURCES... LIBS ...): one Google Benchmark program, built but not run by tests.
function(dovaline_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# dovaline_plugin(NAME SOURCES... LIBS ...): a plug-in library (libNAME.so) that the program loads
# at run time. Only its exports are visible, and it binds to its own symbols, so its own copies
# of foundation parts never mix with the program's; no unique symbols, so it can be unloaded.
function(dovaline_plugin name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_compile_options(${name} PRIVATE -fno-gnu-unique)
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic -Wl,--no-undefined)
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
