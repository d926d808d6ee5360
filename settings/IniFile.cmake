# korimbo_settings: TIniFile and TKorimboIniFile
