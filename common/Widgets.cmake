# Message boxes, the hyperlink label and the About box.
target_sources(korimbo_common PRIVATE
  MessageBoxes.cpp
  VelURLLabel.cpp
)
