# the printout: target_sources(korimbo_mainwindow ...)
