// The schema library carries only its compiled-in resources.
