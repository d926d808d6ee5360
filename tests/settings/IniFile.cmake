# tests
# How a save fails and what it keeps depends on the platform's file system.
if(WIN32)
  set(korimbo_ini_save_test IniSaveWinTest.cpp)
else()
  set(korimbo_ini_save_test IniSaveTest.cpp)
endif()
korimbo_add_test(korimbo_settings_test
  SOURCES IniFileTest.cpp ${korimbo_ini_save_test} KorimboIniFileTest.cpp SettingsFileBytesTest.cpp ProfilesTest.cpp
  LIBS korimbo_settings korimbo_version_note)
if(NOT WIN32)
  korimbo_add_test(korimbo_config_home_test SOURCES ConfigHomeTest.cpp LIBS korimbo_settings)
endif()
korimbo_add_test(korimbo_settings_no_version_test
  SOURCES KorimboIniFileNoVersionTest.cpp
  LIBS korimbo_settings)

# The INI text layer under libFuzzer, from the seeds in fuzz/corpus.
if(KORIMBO_FUZZ)
  korimbo_add_fuzz_test(korimbo_ini_fuzz
    SOURCES fuzz/IniTextFuzz.cpp
    LIBS korimbo_settings
    RUNS 20000 MAX_LEN 4096 CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus)
endif()
