korimbo_add_test(MessageBoxesTest GUI TIMEOUT 60
  SOURCES MessageBoxesTest.cpp
  LIBS korimbo_common)
