# tests
if(WIN32)
  korimbo_add_test(korimbo_osrandom_test SOURCES OsRandomWinTest.cpp LIBS korimbo_osrandom)
else()
  korimbo_add_test(korimbo_osrandom_test SOURCES OsRandomTest.cpp LIBS korimbo_osrandom)
endif()
