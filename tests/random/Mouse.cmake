korimbo_add_test(MouseRNGTest GUI TIMEOUT 60
  SOURCES MouseRNGTest.cpp
  LIBS korimbo_random korimbo_common)
korimbo_add_test(RandomGeneratorTest GUI TIMEOUT 60
  SOURCES RandomGeneratorTest.cpp
  LIBS korimbo_random korimbo_common)

# Opens the dialog for a look by hand or under xvfb-run; not a test.
add_executable(MouseDialogDemo MouseDialogDemo.cpp)
target_link_libraries(MouseDialogDemo PRIVATE korimbo_random korimbo_common)

# The store's memory as Linux reports it.
if(NOT WIN32)
  korimbo_add_test(LockedStoreTest GUI TIMEOUT 60
    SOURCES LockedStoreTest.cpp
    LIBS korimbo_random korimbo_common)
endif()

korimbo_add_test(DiceRollsTest GUI TIMEOUT 60
  SOURCES DiceRollsTest.cpp
  LIBS korimbo_random korimbo_common)
add_executable(DiceDialogDemo DiceDialogDemo.cpp)
target_link_libraries(DiceDialogDemo PRIVATE korimbo_random korimbo_common)
