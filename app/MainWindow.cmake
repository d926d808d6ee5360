# TfrmKorimbo, TSpinEdit and the korimbo executable
target_sources(korimbo_mainwindow PRIVATE
  Main.cpp Main.h Main.ui
  SpinEdit.cpp SpinEdit.h
)

add_executable(korimbo main.cpp)
target_link_libraries(korimbo PRIVATE korimbo_mainwindow korimbo_version_note)
install(TARGETS korimbo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
