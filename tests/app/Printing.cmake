# The printout needs nothing of the window but Qt, so its test builds the one
# source itself instead of waiting on every layer the window links.
korimbo_add_test(PrintingTest GUI TIMEOUT 120
  SOURCES PrintingTest.cpp ${PROJECT_SOURCE_DIR}/app/Printing.cpp
  LIBS Qt6::Widgets Qt6::PrintSupport)
target_include_directories(PrintingTest PRIVATE ${PROJECT_SOURCE_DIR}/app)
