# The program's icon in the hicolor theme at every size and as SVG, drawn
# from korimbo.svg by make-icons.sh. The 32 x 32 16-colour picture in
# common/resources stays the window's own icon.
set(KORIMBO_ICON_SIZES 16 24 32 48 64 128 256)
foreach(size IN LISTS KORIMBO_ICON_SIZES)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/hicolor/${size}x${size}/apps/korimbo.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/korimbo.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
