// The (u, v) grid of a surface's parameter block and the orders in which the drawing and the
// exporters walk it. u_steps cells run along u from u_min and v_steps along v from v_min; u and v
// advance by repeated addition of du = (u_max - u_min) / u_steps and dv = (v_max - v_min) /
// v_steps in float, from their minimum. So grid line k lies where k additions land (neither at
// min + k·du nor, in general, exactly at the maximum), and every walk meets the very same
// values: a cell's upper corner u + du is the next strip's u.
//
// The walks only hand out parameters; what is evaluated at them, and how often, is the
// caller's. A cell's corners are A = (u, v), B = (u, v + dv), C = (u + du, v + dv) and
// D = (u + du, v), in that order.
#pragma once

#include "objects/scene_object.h"

#include <cstddef>
#include <vector>

namespace sw::objects {

class GridWalk {
public:
    // Both step counts must be at least 1 (walkable_grid).
    explicit GridWalk(const SurfaceParams& p)
        : u_min_(p.u_min), v_min_(p.v_min), u_steps_(p.u_steps), v_steps_(p.v_steps),
          du_((p.u_max - p.u_min) / static_cast<float>(p.u_steps)),
          dv_((p.v_max - p.v_min) / static_cast<float>(p.v_steps))
    {}

    int u_steps() const { return u_steps_; }
    int v_steps() const { return v_steps_; }
    float u_min() const { return u_min_; }
    float du() const { return du_; }

    // The v_steps + 1 grid values of v from v_min up: value(j, v) for j = 0 to v_steps.
    template <typename Value>
    void each_v(Value&& value) const
    {
        float v = v_min_;
        for (int j = 0; j <= v_steps_; ++j) {
            value(j, v);
            v = v + dv_;
        }
    }

    // The curves of constant u, the lowest first; along each point(j, u, v) for j = 0 to
    // v_steps, j = 0 starting the curve.
    template <typename Point>
    void curves_of_constant_u(Point&& point) const
    {
        float u = u_min_;
        for (int i = 0; i <= u_steps_; ++i) {
            each_v([&](int j, float v) { point(j, u, v); });
            u = u + du_;
        }
    }

    // The curves of constant v, the lowest first; along each point(j, u, v) for j = 0 to
    // u_steps, j = 0 starting the curve.
    template <typename Point>
    void curves_of_constant_v(Point&& point) const
    {
        float v = v_min_;
        for (int i = 0; i <= v_steps_; ++i) {
            float u = u_min_;
            for (int j = 0; j <= u_steps_; ++j) {
                point(j, u, v);
                u = u + du_;
            }
            v = v + dv_;
        }
    }

    // Every cell, strip by strip (the strips of constant u outside, v inside): cell(i, j,
    // corners) with corners[k] the (u, v) of corner A, B, C, D.
    template <typename Cell>
    void cells(Cell&& cell) const
    {
        float u = u_min_;
        for (int i = 0; i < u_steps_; ++i) {
            float v = v_min_;
            for (int j = 0; j < v_steps_; ++j) {
                const float corners[4][2] = {{u, v}, {u, v + dv_}, {u + du_, v + dv_}, {u + du_, v}};
                cell(i, j, corners);
                v = v + dv_;
            }
            u = u + du_;
        }
    }

private:
    float u_min_;
    float v_min_;
    int u_steps_;
    int v_steps_;
    float du_;
    float dv_;
};

// The parameter block of an object when its grid can be walked: both step counts at least 1 (a
// scene file may hold anything; the dialogs admit 1 to 255). Null otherwise.
inline const SurfaceParams* walkable_grid(const SceneObject& obj)
{
    if (!obj.params || obj.params->u_steps < 1 || obj.params->v_steps < 1)
        return nullptr;
    return &*obj.params;
}

// The cells strip by strip with every grid corner evaluated once, as the exporters walk them.
// evaluate(obj, u, v) gives what is kept of the corner at (u, v); the corners are evaluated
// line by line of constant u, v upwards: the first strip's lower line, then each strip's upper
// line. (A template argument, so that the evaluation inlines into the walk.)
template <typename Corner, Corner (*evaluate)(const SceneObject& obj, float u, float v)>
class GridStrips {
public:
    // obj must have a walkable grid.
    explicit GridStrips(const SceneObject& obj)
        : obj_(obj), grid_(*obj.params), u_(grid_.u_min()), left_(static_cast<size_t>(grid_.v_steps()) + 1),
          right_(static_cast<size_t>(grid_.v_steps()) + 1)
    {}

    int strips() const { return grid_.u_steps(); }
    int cells() const { return grid_.v_steps(); }
    // Moves to the next strip; then left()[j] and right()[j] are the corners at v index j
    // (0 to cells()) on the strip's lower and upper u line: cell j has A = left()[j],
    // B = left()[j + 1], C = right()[j + 1] and D = right()[j].
    void next_strip()
    {
        if (!started_) {
            sample(u_, left_);
            started_ = true;
        } else {
            u_ = u_ + grid_.du();
            left_.swap(right_);
        }
        sample(u_ + grid_.du(), right_);
    }
    const Corner* left() const { return left_.data(); }
    const Corner* right() const { return right_.data(); }

private:
    void sample(float u, std::vector<Corner>& line) const
    {
        grid_.each_v([&](int j, float v) { line[static_cast<size_t>(j)] = evaluate(obj_, u, v); });
    }

    const SceneObject& obj_;
    GridWalk grid_;
    float u_; // the lower u of the current strip
    bool started_ = false;
    std::vector<Corner> left_;
    std::vector<Corner> right_;
};

} // namespace sw::objects
