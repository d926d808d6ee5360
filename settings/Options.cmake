# korimbo_options: TfrmOptions
