# The printout needs nothing of the window but Qt, so its test builds the one
# source itself instead of waiting on every layer the window links.
korimbo_add_test(PrintingTest GUI TIMEOUT 120
  SOURCES PrintingTest.cpp ${PROJECT_SOURCE_DIR}/app/Printing.cpp
  LIBS Qt6::Widgets Qt6::PrintSupport korimbo_output)
target_include_directories(PrintingTest PRIVATE ${PROJECT_SOURCE_DIR}/app)
# pdfminer (Debian's python3-pdfminer) reads the printout's text glyph by glyph.
target_compile_definitions(PrintingTest PRIVATE
  KORIMBO_PDF_TEXT_LINES="${CMAKE_CURRENT_SOURCE_DIR}/PdfTextLines.py")

# Built on request only: cmake --build <dir> --target PrintDialogDriver
add_executable(PrintDialogDriver EXCLUDE_FROM_ALL PrintDialogDriver.cpp ${PROJECT_SOURCE_DIR}/app/Printing.cpp)
target_include_directories(PrintDialogDriver PRIVATE ${PROJECT_SOURCE_DIR}/app)
target_link_libraries(PrintDialogDriver PRIVATE Qt6::Widgets Qt6::PrintSupport korimbo_output)
