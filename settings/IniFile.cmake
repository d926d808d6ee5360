# korimbo_settings: TIniFile and TKorimboIniFile
add_library(korimbo_settings STATIC
  IniText.cpp IniText.h
  IniEncoding.cpp IniEncoding.h
  IniFile.cpp IniFile.h IniFileSystem.h IniTemporaryName.h
  IniFileConsts.h
  KorimboIniFile.cpp KorimboIniFile.h
  ProfileFile.cpp ProfileFile.h
  ConfigHome.h
)
korimbo_without_qt_tools(korimbo_settings)
if(WIN32)
  target_sources(korimbo_settings PRIVATE IniFileWin.cpp ConfigHomeWin.cpp)
else()
  target_sources(korimbo_settings PRIVATE IniFilePosix.cpp ConfigHomePosix.cpp)
endif()
target_include_directories(korimbo_settings PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(korimbo_settings PUBLIC korimbo_engine PRIVATE korimbo_version)
