# tests
# How a save fails and what it keeps depends on the platform's file system.
if(WIN32)
  set(korimbo_ini_save_test IniSaveWinTest.cpp)
else()
  set(korimbo_ini_save_test IniSaveTest.cpp)
endif()
korimbo_add_test(korimbo_settings_test
  SOURCES IniFileTest.cpp ${korimbo_ini_save_test} KorimboIniFileTest.cpp
  LIBS korimbo_settings korimbo_version_note)
korimbo_add_test(korimbo_settings_no_version_test
  SOURCES KorimboIniFileNoVersionTest.cpp
  LIBS korimbo_settings)

# The INI text layer under libFuzzer. The layer's source is compiled into the
# fuzzer itself so that it carries the coverage instrumentation. The test run
# tries a bounded number of inputs; new finds go to the build tree, never into
# the seed corpus in the repository.
if(KORIMBO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KORIMBO_FUZZ needs clang (libFuzzer)")
  endif()
  add_executable(korimbo_ini_fuzz fuzz/IniTextFuzz.cpp ${PROJECT_SOURCE_DIR}/settings/IniText.cpp
    ${PROJECT_SOURCE_DIR}/settings/IniEncoding.cpp)
  target_include_directories(korimbo_ini_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/settings)
  korimbo_without_qt_tools(korimbo_ini_fuzz)
  # Optimised even in a debug tree: the run is bounded by inputs, not time.
  target_compile_options(korimbo_ini_fuzz PRIVATE -fsanitize=fuzzer -O2)
  target_link_options(korimbo_ini_fuzz PRIVATE -fsanitize=fuzzer)
  set(korimbo_ini_fuzz_work ${CMAKE_CURRENT_BINARY_DIR}/ini_fuzz_corpus)
  file(MAKE_DIRECTORY ${korimbo_ini_fuzz_work})
  add_test(NAME korimbo_ini_fuzz
    COMMAND korimbo_ini_fuzz -runs=20000 -max_len=4096 -seed=1
      -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/
      ${korimbo_ini_fuzz_work} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus)
  set_tests_properties(korimbo_ini_fuzz PROPERTIES TIMEOUT 120)
endif()
