# TfrmKorimbo, TSpinEdit and the korimbo executable
target_sources(korimbo_mainwindow PRIVATE
  MainWindow.cpp MainWindow.h MainWindow.ui
  SpinEdit.cpp SpinEdit.h
  StartupTrace.cpp StartupTrace.h
  StyleImages.cpp StyleImages.h
)

# A window program on Windows: no console window opens beside it.
add_executable(korimbo WIN32 main.cpp)
target_link_libraries(korimbo PRIVATE korimbo_mainwindow korimbo_version_note)
install(TARGETS korimbo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES korimbo.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
