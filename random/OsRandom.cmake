# korimbo_osrandom: the operating system's generator, CryptoAPI on Windows and
# the kernel's getrandom elsewhere, and the locked store that random data
# is kept in
add_library(korimbo_osrandom STATIC OsRandom.cpp OsRandom.h LockedStore.cpp LockedStore.h)
target_include_directories(korimbo_osrandom PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(korimbo_osrandom PRIVATE korimbo_engine)
korimbo_without_qt_tools(korimbo_osrandom)
if(WIN32)
  target_sources(korimbo_osrandom PRIVATE OsRandomWin.cpp OsRandomWin.h LockedStoreWin.cpp)
  target_link_libraries(korimbo_osrandom PRIVATE advapi32)
else()
  target_sources(korimbo_osrandom PRIVATE OsRandomKernel.cpp LockedStorePosix.cpp)
endif()
