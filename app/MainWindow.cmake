# TfrmKorimbo, TSpinEdit and the korimbo executable
target_sources(korimbo_mainwindow PRIVATE
  ClipboardOwner.cpp ClipboardOwner.h
  CloseCountdown.cpp CloseCountdown.h
  CopyAndGo.cpp CopyAndGo.h
  DesktopNotification.h DesktopNotificationTray.cpp
  LargeViewDialog.cpp LargeViewDialog.h LargeViewDialog.ui
  MainWindow.cpp MainWindow.h MainWindow.ui
  SpinEdit.cpp SpinEdit.h
  StartupTrace.cpp StartupTrace.h
  StyleImages.cpp StyleImages.h
)
# The start-up reads the Fusion style's image with libpng where Fusion is the
# style (Linux); Windows has a style of its own and no libpng to hand.
if(WIN32)
  target_sources(korimbo_mainwindow PRIVATE StyleImagesNone.cpp)
else()
  pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
  target_sources(korimbo_mainwindow PRIVATE StyleImagesPng.cpp)
  target_link_libraries(korimbo_mainwindow PRIVATE PkgConfig::PNG)
endif()

# Desktop notifications go over the session bus where Qt has D-Bus, and to
# the tray's messages elsewhere.
find_package(Qt6 QUIET COMPONENTS DBus)
if(TARGET Qt6::DBus AND NOT WIN32)
  target_sources(korimbo_mainwindow PRIVATE DesktopNotificationDBus.cpp)
  target_link_libraries(korimbo_mainwindow PRIVATE Qt6::DBus)
else()
  target_sources(korimbo_mainwindow PRIVATE DesktopNotificationNone.cpp)
endif()

# A window program on Windows: no console window opens beside it.
add_executable(korimbo WIN32 main.cpp StartupWarmUp.cpp StartupWarmUp.h)
if(WIN32)
  # Korimbo.exe, with the program icon that Explorer and the Start menu show.
  set_target_properties(korimbo PROPERTIES OUTPUT_NAME Korimbo)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(korimbo_icon_sizes 16 24 32 48 64 128 256)
  set(korimbo_icon_images)
  foreach(size IN LISTS korimbo_icon_sizes)
    list(APPEND korimbo_icon_images ${PROJECT_SOURCE_DIR}/share/icons/hicolor/${size}x${size}/apps/korimbo.png)
  endforeach()
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/korimbo.ico
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/share/icons/make-ico.py
            ${CMAKE_CURRENT_BINARY_DIR}/korimbo.ico ${korimbo_icon_images}
    DEPENDS ${PROJECT_SOURCE_DIR}/share/icons/make-ico.py ${korimbo_icon_images}
    COMMENT "Packing the program icon")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/KorimboIcon.rc "1 ICON \"${CMAKE_CURRENT_BINARY_DIR}/korimbo.ico\"\n")
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/KorimboIcon.rc PROPERTIES
    OBJECT_DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/korimbo.ico)
  target_sources(korimbo PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/KorimboIcon.rc)
endif()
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
