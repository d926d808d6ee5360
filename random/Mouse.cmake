# korimbo_random: the mouse-movement bit generator and its collection dialog
add_library(korimbo_random STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MouseRNG.h
  ${CMAKE_CURRENT_LIST_DIR}/MouseRNG.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RandomGenerator.h
  ${CMAKE_CURRENT_LIST_DIR}/RandomGenerator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RandomGenerator.ui
  ${CMAKE_CURRENT_LIST_DIR}/DiceRolls.h
  ${CMAKE_CURRENT_LIST_DIR}/DiceRolls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DiceRolls.ui)
target_include_directories(korimbo_random PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(korimbo_random PUBLIC Qt6::Widgets korimbo_osrandom korimbo_engine PRIVATE korimbo_common)
