// A 640x480 screen seen through the factory viewpoint (aspect ratio 1), for drawing tests.
#pragma once

#include "objects/draw_context.h"
#include "objects/scene_object.h"
#include "objects/transforms.h"
#include "platform/screen.h"

#include <vector>

namespace sw::test {

struct DrawFixture {
    DrawFixture()
    {
        screen.load_palette(platform::build_palette());
        view.screen_width = 640;
        view.screen_height = 480;
        auto viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);
        view::Camera camera = objects::camera_of(*viewpoint);
        camera.aspect_ratio = 1.0f;
        view::setup_view(view, camera);
    }
    objects::DrawContext context() { return {screen, screen.geometry(), view, nullptr, nullptr}; }
    int count(int color) const
    {
        int n = 0;
        for (uint8_t p : screen.pixels())
            n += p == color;
        return n;
    }
    int lit() const { return static_cast<int>(screen.pixels().size()) - count(0); }

    platform::Screen screen{640, 480};
    view::ViewState view;
};

// Counts the polygons a shaded pass hands over, and keeps them.
struct CountingRenderer : render::PolygonRenderer {
    void begin_surface(const view::Vector& c) override { color = c; }
    void render_polygon(render::ScanPolygon& p, const view::Matrix&) override { polygons.push_back(p); }
    view::Vector color;
    std::vector<render::ScanPolygon> polygons;
};

// An object facing the viewer: local x along world x, local y along world y.
inline void face_viewer(objects::SceneObject& obj)
{
    obj.direction = {0, 0, -1};
    obj.up = {0, 1, 0};
    obj.right = {1, 0, 0};
}

} // namespace sw::test
