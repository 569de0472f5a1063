// The shared library is assembled from static archives; this unit only gives the target a source.
