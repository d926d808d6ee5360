# korimbo_osrandom: the kernel generator
