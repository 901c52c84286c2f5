#include "export/surface_grid.h"

namespace sw::exporter {

using objects::SceneObject;
using view::Vector;

bool has_grid(const SceneObject& obj)
{
    return obj.kind != objects::OBJ_POLYGON && obj.kind != objects::OBJ_VIEWPOINT &&
           obj.kind != objects::OBJ_LIGHT && obj.params && obj.params->u_steps > 0 &&
           obj.params->v_steps > 0 && obj.ops && obj.ops->surface_point && obj.ops->surface_normal;
}

Vector world_unit_normal(const SceneObject& obj, const Vector& n)
{
    Vector w;
    objects::normal_to_world(obj, n, w);
    view::try_normalize(w); // one without a direction is written as mapped
    return w;
}

bool degenerate_triangle(const Vector& p1, const Vector& p2, const Vector& p3)
{
    // Edge lengths in float, compared in double.
    return view::length(p1 - p2) < view::TOLERANCE || view::length(p1 - p3) < view::TOLERANCE ||
           view::length(p2 - p3) < view::TOLERANCE;
}

} // namespace sw::exporter
