# tests
if(WIN32)
  korimbo_add_test(korimbo_osrandom_test SOURCES OsRandomSourceTest.cpp OsRandomWinTest.cpp LIBS korimbo_osrandom)
else()
  korimbo_add_test(korimbo_osrandom_test SOURCES OsRandomSourceTest.cpp OsRandomTest.cpp LIBS korimbo_osrandom)
endif()
