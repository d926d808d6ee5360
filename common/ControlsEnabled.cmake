# SetControlsEnabled: target_sources(korimbo_common ...)
