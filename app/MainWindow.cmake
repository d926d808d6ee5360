# TfrmKorimbo, TSpinEdit and the korimbo executable
target_sources(korimbo_mainwindow PRIVATE
  ClipboardOwner.cpp ClipboardOwner.h
  MainWindow.cpp MainWindow.h MainWindow.ui
  SpinEdit.cpp SpinEdit.h
  StartupTrace.cpp StartupTrace.h
  StyleImages.cpp StyleImages.h
)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
target_link_libraries(korimbo_mainwindow PRIVATE PkgConfig::PNG)

# A window program on Windows: no console window opens beside it.
add_executable(korimbo WIN32 main.cpp StartupWarmUp.cpp StartupWarmUp.h)
find_package(Threads REQUIRED)
target_link_libraries(korimbo PRIVATE korimbo_mainwindow korimbo_version_note Threads::Threads)
# Qt on Linux finds its fonts through fontconfig, which the start-up warms up;
# elsewhere the fonts need no preparation.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
  target_sources(korimbo PRIVATE StartupFontsFontconfig.cpp)
  target_link_libraries(korimbo PRIVATE PkgConfig::FONTCONFIG)
else()
  target_sources(korimbo PRIVATE StartupFontsNone.cpp)
endif()
install(TARGETS korimbo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES korimbo.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
