# TfrmKorimbo, TSpinEdit and the korimbo executable
