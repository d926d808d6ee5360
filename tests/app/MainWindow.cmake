# TSpinEdit and the main window, driven on the offscreen platform.
korimbo_add_test(korimbo_spinedit_test
  SOURCES SpinEditTest.cpp
  LIBS korimbo_mainwindow
  GUI TIMEOUT 60)

korimbo_add_test(korimbo_mainwindow_test
  SOURCES MainWindowTest.cpp
  LIBS korimbo_mainwindow korimbo_test_generation
  GUI TIMEOUT 120)

korimbo_add_test(korimbo_mainwindow_profiles_test
  SOURCES MainWindowProfilesTest.cpp
  LIBS korimbo_mainwindow
  GUI TIMEOUT 60)

korimbo_add_test(korimbo_mainwindow_passphrase_test
  SOURCES MainWindowPassphraseTest.cpp
  LIBS korimbo_mainwindow
  GUI TIMEOUT 60)
target_include_directories(korimbo_mainwindow_passphrase_test PRIVATE ${PROJECT_SOURCE_DIR}/app)

# Accelerators and label focus controls of every window.
korimbo_add_test(korimbo_keyboard_test
  SOURCES KeyboardTest.cpp
  LIBS korimbo_mainwindow
  GUI TIMEOUT 60)

# What assistive technology sees of the windows, through Qt's interfaces.
korimbo_add_test(korimbo_accessibility_test
  SOURCES AccessibilityTest.cpp
  LIBS korimbo_mainwindow
  GUI TIMEOUT 60)

korimbo_add_test(korimbo_qrcode_test
  SOURCES QRCodeTest.cpp
  LIBS korimbo_mainwindow
  GUI TIMEOUT 60)

korimbo_add_test(korimbo_style_images_test
  SOURCES StyleImagesTest.cpp
  LIBS korimbo_mainwindow
  GUI TIMEOUT 60)

korimbo_add_test(korimbo_mainwindow_dice_test
  SOURCES MainWindowDiceTest.cpp
  LIBS korimbo_mainwindow
  GUI TIMEOUT 60)

korimbo_add_test(korimbo_large_view_test
  SOURCES LargeViewTest.cpp
  LIBS korimbo_mainwindow
  GUI TIMEOUT 60)
target_include_directories(korimbo_large_view_test PRIVATE ${PROJECT_SOURCE_DIR}/app)

# korimbo --copy on a display and a session bus of its own, with a stand-in
# for the desktop's notification service.
find_package(Qt6 QUIET COMPONENTS DBus)
if(TARGET Qt6::DBus AND NOT WIN32 AND NOT CMAKE_CROSSCOMPILING)
  add_executable(FakeNotifications FakeNotifications.cpp)
  set_target_properties(FakeNotifications PROPERTIES AUTOMOC ON)
  target_link_libraries(FakeNotifications PRIVATE Qt6::DBus)
  add_test(NAME korimbo_copy_and_go
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/CopyAndGoTest.sh $<TARGET_FILE:korimbo> $<TARGET_FILE:FakeNotifications>)
  set_tests_properties(korimbo_copy_and_go PROPERTIES TIMEOUT 150 SKIP_RETURN_CODE 77
    # The real program on X: libxkbcommon-x11's strndup over X replies is no
    # overflow (see the accessibility test).
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::strict_string_checks=0")
endif()
