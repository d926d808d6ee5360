# korimbo_osrandom: the kernel generator
add_library(korimbo_osrandom STATIC OsRandom.cpp OsRandom.h)
target_include_directories(korimbo_osrandom PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
