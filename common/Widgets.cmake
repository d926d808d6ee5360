# Message boxes, the hyperlink label, the About box, the program icon, the
# scaling of the designed forms to the platform's font and what keyboard and
# screen-reader users need of the forms.
target_sources(korimbo_common PRIVATE
  MessageBoxes.cpp
  VelURLLabel.cpp VelURLLabel.h VelURLOpen.h
  About.cpp About.h About.ui
  DesignLayout.cpp DesignLayout.h
  Accessibility.cpp Accessibility.h
  KorimboIcon.cpp KorimboIcon.h resources/KorimboIconPixels.h
)
# How the hyperlink label opens its address, one file per platform.
if(WIN32)
  # ShellExecuteA
  target_sources(korimbo_common PRIVATE VelURLOpenWin.cpp)
  target_link_libraries(korimbo_common PRIVATE shell32)
else()
  target_sources(korimbo_common PRIVATE VelURLOpenDesktop.cpp)
endif()
target_compile_definitions(korimbo_common PRIVATE KORIMBO_HOMEPAGE_URL="${KORIMBO_HOMEPAGE}")

# Desktop integration: the menu entry (its icons are in share/icons).
install(FILES desktop/korimbo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
