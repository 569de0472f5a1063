#pragma once
// A JSON view of what a shape cache holds, for the shapes tool and for checking generated shape files.

#include <string>

#include "physics/gb2_shape_cache.h"

namespace gbox2d {

// One JSON object: {"ptmRatio": r, "bodies": [...]}; per body its name, anchor point and fixtures in list
// order, each with its type, vertices (polygon) or centre and radius (circle) in metres, friction,
// density, restitution, sensor flag, filter and callback data ("id").
std::string shapeCacheToJson(const GB2ShapeCache& cache);

}  // namespace gbox2d
