# the printout: target_sources(korimbo_mainwindow ...)
target_sources(korimbo_mainwindow PRIVATE Printing.h Printing.cpp)
