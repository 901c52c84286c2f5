#include "export/surface_grid.h"

#include <cmath>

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

GridWalker::GridWalker(const SceneObject& obj)
    : obj_(obj), u_steps_(obj.params->u_steps), v_steps_(obj.params->v_steps),
      du_((obj.params->u_max - obj.params->u_min) / static_cast<float>(obj.params->u_steps)),
      dv_((obj.params->v_max - obj.params->v_min) / static_cast<float>(obj.params->v_steps)),
      u_(obj.params->u_min), left_(static_cast<size_t>(v_steps_) + 1),
      right_(static_cast<size_t>(v_steps_) + 1)
{
}

void GridWalker::sample(float u, std::vector<GridCorner>& column) const
{
    float v = obj_.params->v_min;
    for (GridCorner& corner : column) {
        Vector p{0.0f, 0.0f, 0.0f};
        Vector n{0.0f, 0.0f, 0.0f};
        obj_.ops->surface_point(obj_, u, v, p);
        obj_.ops->surface_normal(obj_, u, v, n);
        objects::to_world(obj_, p, corner.point);
        corner.normal = world_unit_normal(obj_, n);
        v = v + dv_;
    }
}

void GridWalker::next_strip()
{
    if (!started_) {
        sample(u_, left_);
        started_ = true;
    } else {
        // The upper edge of a strip is the lower edge of the next: u + du is the same float.
        u_ = u_ + du_;
        left_.swap(right_);
    }
    sample(u_ + du_, right_);
}

} // namespace sw::exporter
