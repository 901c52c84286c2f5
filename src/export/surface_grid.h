// The (u, v) grid that both exporters walk: u_steps strips of v_steps cells, u and v advanced
// by repeated addition of du and dv from their minimum. Each grid corner is evaluated once, with
// the kind's surface_point and surface_normal, and mapped to world coordinates; the cell at
// (u, v) has the corners A = (u, v), B = (u, v + dv), C = (u + du, v + dv), D = (u + du, v).
#pragma once

#include "objects/scene_object.h"

#include <vector>

namespace sw::exporter {

struct GridCorner {
    view::Vector point;  // world coordinates
    view::Vector normal; // world unit normal (normal_to_world, then normalised)
};

// True when the object has a grid to walk: a surface kind other than the polygon, a parameter
// block with both step counts above 0, and both surface operations. Anything else is written
// as nothing.
bool has_grid(const objects::SceneObject& obj);

// The kind's local normal n mapped to a world unit normal. A normal that maps to length zero
// (or to a length that is not finite) is given as mapped, unnormalised.
view::Vector world_unit_normal(const objects::SceneObject& obj, const view::Vector& n);

// True when one of the three edges is shorter than view::TOLERANCE (lengths in 32-bit floats):
// such a triangle is not written.
bool degenerate_triangle(const view::Vector& p1, const view::Vector& p2, const view::Vector& p3);

// Walks the strips of an object for which has_grid holds.
class GridWalker {
public:
    explicit GridWalker(const objects::SceneObject& obj);

    int strips() const { return u_steps_; }
    int cells() const { return v_steps_; }
    // Moves to the next strip; then left()[j] and right()[j] are the corners at v index j
    // (0 to cells()) on the strip's lower and upper u edge.
    void next_strip();
    const GridCorner* left() const { return left_.data(); }
    const GridCorner* right() const { return right_.data(); }

private:
    void sample(float u, std::vector<GridCorner>& column) const;

    const objects::SceneObject& obj_;
    int u_steps_;
    int v_steps_;
    float du_;
    float dv_;
    float u_;          // the lower u of the current strip
    bool started_ = false;
    std::vector<GridCorner> left_;
    std::vector<GridCorner> right_;
};

} // namespace sw::exporter
