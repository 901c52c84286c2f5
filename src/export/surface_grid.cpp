#include "export/surface_grid.h"

#include "objects/kinds.h"

#include <cmath>

namespace sw::exporter {

using objects::SceneObject;
using view::Vector;

namespace {

float edge_length(const Vector& a, const Vector& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

bool has_grid(const SceneObject& obj)
{
    return objects::kind_descriptor(obj.kind).has_grid && obj.params && obj.params->u_steps > 0 &&
           obj.params->v_steps > 0;
}

Vector world_unit_normal(const SceneObject& obj, const Vector& n)
{
    Vector w;
    objects::normal_to_world(obj, n, w);
    const float len = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
    if (len > 0.0f && std::isfinite(len))
        w = Vector{w.x / len, w.y / len, w.z / len};
    return w;
}

std::array<GridCorner, 4> piece_corners(const SceneObject& patch, const objects::BezierPiece& piece)
{
    const auto points = piece.corners();
    const auto parameters = piece.corner_parameters();
    std::array<GridCorner, 4> corners;
    for (size_t k = 0; k < corners.size(); ++k) {
        objects::to_world(patch, points[k], corners[k].point);
        Vector n{0.0f, 0.0f, 0.0f};
        patch.ops->surface_normal(patch, parameters[k].u, parameters[k].v, n);
        corners[k].normal = world_unit_normal(patch, n);
    }
    return corners;
}

bool degenerate_triangle(const Vector& p1, const Vector& p2, const Vector& p3)
{
    constexpr double shortest_edge = 0.00001;
    return edge_length(p1, p2) < shortest_edge || edge_length(p1, p3) < shortest_edge ||
           edge_length(p2, p3) < shortest_edge;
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
