// The program state and the context record that carries it, with what the old program kept in
// globals (the screen, the palette and screen geometry, the view), through every command.
// Subsystems below the shell reach the shell only through this header.
#pragma once

#include "objects/draw_context.h"
#include "objects/scene_object.h"
#include "platform/console.h"
#include "platform/screen.h"
#include "render/band_buffers.h"
#include "render/video.h"
#include "shell/scene_history.h"
#include "view/view_setup.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sw::shell {

// Edit modes: exactly one bit is set. Wherever the program branches on the mode it tests the
// bits in this order and the first that is set decides.
inline constexpr uint16_t MODE_ROTATE_VIEW = 0x02;
inline constexpr uint16_t MODE_ROTATE_OBJECT_ORIGIN = 0x04;
inline constexpr uint16_t MODE_ROTATE_OBJECT_CENTER = 0x08;
inline constexpr uint16_t MODE_TRANSLATE_VIEW = 0x10;
inline constexpr uint16_t MODE_TRANSLATE_OBJECT = 0x20;

inline constexpr objects::Color current_pen{1.0f, 1.0f, 1.0f, 0.0f, 1.0f}; // the current object
inline constexpr objects::Color other_pen{1.0f, 0.0f, 0.0f, 0.0f, 1.0f};   // every other object

struct ProgramState {
    objects::SceneList object_list;                  // kinds 2 to 13, newest first
    objects::SceneList light_list;                   // kind 1, newest first
    objects::SceneObject* current_object = nullptr;  // null exactly when object_list is empty
    std::unique_ptr<objects::SceneObject> viewpoint; // in neither list, never drawn
    uint16_t edit_mode = MODE_ROTATE_OBJECT_ORIGIN;
    bool show_all = false;     // 'A': draw every object; 's' renders the whole scene to a file
    bool axes_toggle = false;  // 'J': show the world axes
    bool status_toggle = true; // 'k': draw the status line on each redraw
    bool spare_toggle = false; // 'j': nothing depends on it
};

// A drag of the view with the mouse, from the press to the release: the viewpoint's frame at
// the press, from which each step of the drag turns it by the whole distance dragged.
struct ViewDrag {
    bool active = false;
    view::Vector location;
    view::Vector direction;
    view::Vector up;
    view::Vector right;
};

// The context record of one run.
struct App {
    explicit App(platform::Console& console_) : console(console_) {}

    platform::Console& console;
    // One pixel until a video mode is set (render::init_video): nothing is drawn before, and a
    // larger first screen would be mapped only to be given back.
    platform::Screen screen{1, 1};
    render::Video video;
    view::ViewState view;
    ProgramState state;
    bool quit = false;      // set by the quit keys and at the end of input
    SceneHistory history;   // undo, redo, and whether there are unsaved changes
    std::string scene_name; // the start-up file, or the last saved or opened; empty: untitled
    ViewDrag drag;
    // At most this many depth and colour block pairs per render; fewer make more bands. By
    // default none: every render is one band over the whole screen.
    int band_block_limit = render::ONE_BAND_BLOCKS;
    // --threads N: how many threads the shaded render may use, in every mode; 0 when not
    // given (one per core). Validated by the command line (a positive integer); a render in
    // one band shares its rows between that many threads (render_driver.h).
    int threads = 0;

    // The context an object's draw operation needs: the wireframe, or with a renderer the
    // shaded polygons of a render.
    objects::DrawContext draw_context(render::PolygonRenderer* shading = nullptr)
    {
        return objects::DrawContext{screen, screen.geometry(), view, shading, nullptr};
    }
};

} // namespace sw::shell
