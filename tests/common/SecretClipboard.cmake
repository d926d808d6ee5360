# tests
if(WIN32)
  # The marks on the system's own clipboard, read back as another program would.
  korimbo_add_test(korimbo_secretclipboard_test SOURCES SecretClipboardWinTest.cpp
    LIBS korimbo_secretclipboard user32)
else()
  korimbo_add_test(korimbo_secretclipboard_test SOURCES SecretClipboardTest.cpp
    LIBS korimbo_secretclipboard)
endif()
