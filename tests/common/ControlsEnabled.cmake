korimbo_add_test(ControlsEnabledTest GUI TIMEOUT 60
  SOURCES ControlsEnabledTest.cpp
  LIBS korimbo_common)
