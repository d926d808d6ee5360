# korimbo_secretclipboard: how a clipboard offer is marked as a secret, one
# file per platform, without Qt so that the Windows marks are tested under Wine
add_library(korimbo_secretclipboard STATIC SecretClipboard.h)
target_include_directories(korimbo_secretclipboard PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
if(WIN32)
  target_sources(korimbo_secretclipboard PRIVATE SecretClipboardWin.cpp)
else()
  target_sources(korimbo_secretclipboard PRIVATE SecretClipboardDesktop.cpp)
endif()
korimbo_without_qt_tools(korimbo_secretclipboard)
