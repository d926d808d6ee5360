# The software centres' entry for the window program.
set(KORIMBO_METAINFO ${CMAKE_CURRENT_LIST_DIR}/org.example.korimbo.metainfo.xml)
install(FILES ${KORIMBO_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
