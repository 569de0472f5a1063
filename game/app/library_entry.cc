// The shared library is assembled from static archives and the host's objects; this unit only gives
// the target a source of its own.
