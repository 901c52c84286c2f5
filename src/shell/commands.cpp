#include "shell/commands.h"

#include "render/targa.h"
#include "shell/main_loop.h"
#include "view/projection.h"

namespace sw::shell {

namespace {

void flip(int16_t& toggle) { toggle = static_cast<int16_t>(1 - toggle); }

// The ring of edit modes in the forward order of 'p'.
constexpr uint16_t mode_ring[] = {MODE_TRANSLATE_VIEW, MODE_ROTATE_VIEW, MODE_TRANSLATE_OBJECT,
                                  MODE_ROTATE_OBJECT_ORIGIN, MODE_ROTATE_OBJECT_CENTER};
constexpr int mode_ring_size = 5;

uint16_t next_mode(uint16_t mode, int step)
{
    for (int i = 0; i < mode_ring_size; ++i) {
        if (mode_ring[i] == mode)
            return mode_ring[(i + step + mode_ring_size) % mode_ring_size];
    }
    return MODE_ROTATE_VIEW; // a value outside the ring
}

} // namespace

void draw_axes(App& app)
{
    struct Axis {
        view::Vector from, to, pen;
    };
    static constexpr Axis axes[] = {
        {{-3, 0, 0}, {3, 0, 0}, {1, 0, 0}},
        {{0, -3, 0}, {0, 3, 0}, {0, 1, 0}},
        {{0, 0, -3}, {0, 0, 3}, {0, 0, 1}},
    };
    for (const Axis& axis : axes) {
        const view::Vector ends[2] = {axis.from, axis.to};
        view::draw_world_polyline(app.screen, app.video.geometry, app.view.transformation.forward,
                                  axis.pen, 0, 2, ends);
    }
}

int16_t dispatch_key(App& app, int8_t key)
{
    ProgramState& state = app.state;
    switch (key) {
    case 'A': flip(state.show_all); return 1;
    case 'C': app.screen.clear_viewport(); return 1;
    case 'G': render::dump_screen(app.screen); return 0;
    case 'j': flip(state.spare_toggle); return 1;
    case 'J': flip(state.axes_toggle); return 1;
    case 'k': flip(state.status_toggle); return 1;
    case 'p':
        state.edit_mode = next_mode(state.edit_mode, 1);
        draw_status_line(app);
        return 0;
    case 'P':
        state.edit_mode = next_mode(state.edit_mode, -1);
        draw_status_line(app);
        return 0;
    case 'q':
    case 'Q': app.quit = true; return 0;
    default: return 0;
    }
}

} // namespace sw::shell
