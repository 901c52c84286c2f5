// What an object's draw operation draws with: the screen and its geometry, the view, and
// while a shaded render runs, the renderer's polygon entry point.
#pragma once

#include "platform/screen.h"
#include "render/polygon_renderer.h"
#include "view/view_setup.h"

namespace sw::objects {

struct SceneObject;

struct DrawContext {
    platform::Screen& screen;
    platform::ScreenGeometry geometry;
    const view::ViewState& view;
    // Set while a shaded render runs: the grid surfaces hand shaded polygons to it instead of
    // drawing wireframe lines. Null for the wireframe.
    render::PolygonRenderer* renderer = nullptr;
    // The object whose draw is running; set by the surface drawing.
    const SceneObject* drawing_object = nullptr;
};

} // namespace sw::objects
