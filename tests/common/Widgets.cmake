korimbo_add_test(MessageBoxesTest GUI TIMEOUT 60
  SOURCES MessageBoxesTest.cpp
  LIBS korimbo_common)

korimbo_add_test(VelURLLabelTest GUI TIMEOUT 60
  SOURCES VelURLLabelTest.cpp
  LIBS korimbo_common)
