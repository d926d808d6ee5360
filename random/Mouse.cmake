# korimbo_random: TMouseRNG and TRandomGenerator_F
