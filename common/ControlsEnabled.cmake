# SetControlsEnabled and the two system colours it and the mouse dialog use.
target_sources(korimbo_common PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ControlsEnabled.h
  ${CMAKE_CURRENT_LIST_DIR}/ControlsEnabled.cpp)
