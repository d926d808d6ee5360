# message boxes, hyperlink label, About box: target_sources(korimbo_common ...)
