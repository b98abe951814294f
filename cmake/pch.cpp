// Anchors the precompiled header library.
