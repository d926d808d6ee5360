# korimbo_options: TfrmOptions, the dialog that edits the settings record
add_library(korimbo_options STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Options.h
  ${CMAKE_CURRENT_LIST_DIR}/Options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Options.ui)
target_include_directories(korimbo_options PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(korimbo_options PUBLIC Qt6::Widgets korimbo_engine PRIVATE korimbo_common korimbo_keyboard
                      korimbo_settings)
