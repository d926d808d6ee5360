# tests
korimbo_add_test(korimbo_osrandom_test SOURCES OsRandomTest.cpp LIBS korimbo_osrandom)
