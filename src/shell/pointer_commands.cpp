/*
 * Turns mouse events on the picture into view changes and selection. pointer_command dispatches on
 * the event type. Drag steps go to drag_to, which opens one history change and saves the
 * viewpoint's frame in app.drag on the first step; finish_drag closes that change. Wheel steps
 * scale the eye's distance from the viewpoint's look_at point as a single recorded step. A click
 * picks through object_nearest, which draws each object alone into a scratch screen and measures
 * pixel distances.
 */
#include "shell/pointer_commands.h"

#include "objects/transforms.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace sw::shell {

namespace {

using platform::InputEvent;

// Turns the view from where it was at the press by the whole distance dragged, so that a drag
// ends where one turn by its whole angle would: the same numbers as a view-rotation key.
void drag_to(App& app, int dx, int dy)
{
    objects::SceneObject& viewpoint = *app.state.viewpoint;
    ViewDrag& drag = app.drag;
    // Restoring the saved frame on later steps makes each step turn by the total offset rather
    // than adding to the last one. For example, a step at dx 4 (2 degrees) followed by one at dx
    // 10 leaves the view turned 5 degrees, not 7.
    if (!drag.active) {
        app.history.begin_change(app);
        drag = ViewDrag{true, viewpoint.location, viewpoint.direction, viewpoint.up, viewpoint.right};
    } else {
        viewpoint.location = drag.location;
        viewpoint.direction = drag.direction;
        viewpoint.up = drag.up;
        viewpoint.right = drag.right;
    }
    // Up the screen turns as 'u' does, right as 'r' does.
    const view::Vector degrees{DRAG_DEGREES_PER_PIXEL * static_cast<float>(-dy),
                               DRAG_DEGREES_PER_PIXEL * static_cast<float>(-dx), 0.0f};
    // When the pointer is back at the press point, the frame has just been reset, so the view is
    // rebuilt without any rotation.
    if (degrees.x == 0.0f && degrees.y == 0.0f) {
        objects::setup_view(app.view, viewpoint);
        return;
    }
    const view::Vector radians{view::degrees_to_radians(degrees.x), view::degrees_to_radians(degrees.y),
                               0.0f};
    // The vertical drag becomes the x rotation and the horizontal drag the y rotation, both about
    // the viewpoint's centre through its ops table.
    viewpoint.ops->rotate_about_center(viewpoint, radians, app.view);
}

void wheel(App& app, int steps)
{
    objects::SceneObject& viewpoint = *app.state.viewpoint;
    const view::Vector focus = viewpoint.viewpoint_data().look_at;
    const view::Vector offset{viewpoint.location.x - focus.x, viewpoint.location.y - focus.y,
                              viewpoint.location.z - focus.z};
    const float distance = view::length(offset);
    // When the eye sits on the focus, or the distance is NaN or infinite, scaling the offset has
    // no meaning, so the event does nothing and records no history.
    if (!(distance > 0.0f) || !std::isfinite(distance))
        return; // no direction to move along
    // The clamp bounds the loop below to 100 multiplications, whatever step count the device
    // reports.
    steps = std::clamp(steps, -100, 100);
    float target = distance;
    // The factors compound. At distance 10, steps 2 give 10 × 0.9 × 0.9 = 8.1, and steps -1 give
    // 11.
    for (int i = 0; i < std::abs(steps); ++i)
        target *= steps > 0 ? 1.0f - WHEEL_STEP : 1.0f + WHEEL_STEP;
    if (steps > 0)
        target = std::max(target, std::min(distance, WHEEL_NEAREST)); // an eye nearer already stays
    if (!std::isfinite(target))
        return;
    const float ratio = target / distance;
    // Capturing before the move lets record pair the old and new states as one undo step.
    SceneStatePtr before = app.history.capture(app);
    viewpoint.location = {focus.x + offset.x * ratio, focus.y + offset.y * ratio, focus.z + offset.z * ratio};
    objects::setup_view(app.view, viewpoint);
    app.history.record(app, std::move(before), "mouse wheel (move the eye)");
}

} // namespace

void finish_drag(App& app)
{
    if (!app.drag.active)
        return;
    // Clearing active first means a later drag step starts a fresh change instead of restoring
    // this drag's frame.
    app.drag.active = false;
    app.history.end_change(app, "mouse drag (turn the view)");
}

objects::SceneObject* object_nearest(App& app, int x, int y)
{
    // The scratch screen has the real screen's size and viewport, so its pixel coordinates match
    // the click, and the real screen is not drawn on.
    platform::Screen scratch(app.screen.width(), app.screen.height());
    scratch.set_viewport(app.screen.viewport());
    const platform::ViewportRect v = scratch.viewport();
    objects::SceneObject* nearest = nullptr;
    int64_t best = INT64_MAX;
    for (objects::SceneObject* obj = app.state.object_list.head(); obj; obj = obj->next) {
        if (!obj->ops->draw)
            continue;
        // Clearing before each object leaves only that object's pixels set when the distances are
        // measured.
        scratch.clear_viewport();
        // With no renderer in the context, draw produces the wireframe.
        objects::DrawContext ctx{scratch, app.screen.geometry(), app.view, nullptr, nullptr};
        obj->ops->draw(*obj, current_pen, ctx);
        const std::vector<uint8_t>& pixels = scratch.pixels();
        for (int py = v.top; py <= v.bottom; ++py) {
            const int64_t ddy = py - y;
            // Distances stay squared in int64, so no square root is taken. A row whose vertical
            // distance alone already reaches the best cannot improve it and is skipped.
            if (ddy * ddy >= best)
                continue;
            const uint8_t* row =
                pixels.data() + static_cast<size_t>(py) * static_cast<size_t>(scratch.width());
            for (int px = v.left; px <= v.right; ++px) {
                if (!row[px])
                    continue;
                const int64_t ddx = px - x;
                const int64_t d = ddx * ddx + ddy * ddy;
                // The comparison is strict, so on a tie the object earlier in object_list keeps
                // the pick.
                if (d < best) {
                    best = d;
                    nearest = obj;
                }
            }
        }
    }
    return nearest;
}

CommandResult pointer_command(App& app, const InputEvent& event)
{
    switch (event.type) {
    case InputEvent::Type::Drag: drag_to(app, event.dx, event.dy); return CommandResult::Redraw;
    case InputEvent::Type::DragEnd:
        // The release offset is applied before the change closes, so the final position is part of
        // the undo step.
        drag_to(app, event.dx, event.dy);
        finish_drag(app);
        return CommandResult::Redraw;
    case InputEvent::Type::Wheel:
        if (event.steps == 0)
            return CommandResult::Stay;
        wheel(app, event.steps);
        return CommandResult::Redraw;
    case InputEvent::Type::Click: {
        objects::SceneObject* picked = object_nearest(app, event.x, event.y);
        // A click that hits nothing, or hits the current object, returns Stay, so there is no
        // redraw.
        if (!picked || picked == app.state.current_object)
            return CommandResult::Stay;
        app.state.current_object = picked;
        return CommandResult::Redraw;
    }
    default: return CommandResult::Stay;
    }
}

} // namespace sw::shell
