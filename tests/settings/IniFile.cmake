# tests
korimbo_add_test(korimbo_settings_test
  SOURCES IniFileTest.cpp IniSaveTest.cpp KorimboIniFileTest.cpp
  LIBS korimbo_settings korimbo_version_note)
korimbo_add_test(korimbo_settings_no_version_test
  SOURCES KorimboIniFileNoVersionTest.cpp
  LIBS korimbo_settings)
