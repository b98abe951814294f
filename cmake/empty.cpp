// An area with no sources yet.
