/*
 * Turns key presses into edits of the scene. dispatch_key finds the key's binding and runs it; for
 * a binding marked as an undo step, the run is wrapped between a history capture and a history
 * record. The motion keys go through motion_command, which reads the edit mode in ProgramState and
 * then either moves the viewpoint or moves the current object, by the degree and unit triples of
 * the motion table. The edit mode steps around a fixed ring of five modes.
 */
#include "shell/commands.h"

#include "objects/transforms.h"
#include "shell/key_table.h"
#include "shell/main_loop.h"
#include "view/projection.h"

#include <cmath>
#include <memory>
#include <string>

namespace sw::shell {

namespace {

// The ring of edit modes in the forward order of 'p'.
constexpr uint16_t mode_ring[] = {MODE_TRANSLATE_VIEW, MODE_ROTATE_VIEW, MODE_TRANSLATE_OBJECT,
                                  MODE_ROTATE_OBJECT_ORIGIN, MODE_ROTATE_OBJECT_CENTER};
constexpr int mode_ring_size = 5;

// Finds the mode's place in the ring and moves step places from it. Adding the ring size first
// keeps the remainder non-negative for a backward step: from MODE_TRANSLATE_VIEW (place 0), a step
// of -1 gives (0 - 1 + 5) % 5 = 4, which is MODE_ROTATE_OBJECT_CENTER.
uint16_t next_mode(uint16_t mode, int step)
{
    for (int i = 0; i < mode_ring_size; ++i) {
        if (mode_ring[i] == mode)
            return mode_ring[(i + step + mode_ring_size) % mode_ring_size];
    }
    return MODE_ROTATE_VIEW; // a value outside the ring
}

// The motion keys. Rotations are in degrees; the viewpoint turns the opposite way to an
// object so that the picture moves the way the key says. A zero triple is a key that does
// nothing in that kind of mode.
struct Motion {
    char key;
    view::Vector view_rotation;
    view::Vector object_rotation;
    view::Vector translation;
};

// Lower case moves 5 degrees or 1 unit and upper case 30 degrees or 5 units, along one axis. z and
// Z only rotate about z; f, b, F and B only translate along z.
constexpr Motion motions[] = {
    {'u', {5, 0, 0}, {-5, 0, 0}, {0, 1, 0}},   {'d', {-5, 0, 0}, {5, 0, 0}, {0, -1, 0}},
    {'U', {30, 0, 0}, {-30, 0, 0}, {0, 5, 0}}, {'D', {-30, 0, 0}, {30, 0, 0}, {0, -5, 0}},
    {'r', {0, -5, 0}, {0, 5, 0}, {1, 0, 0}},   {'l', {0, 5, 0}, {0, -5, 0}, {-1, 0, 0}},
    {'R', {0, -30, 0}, {0, 30, 0}, {5, 0, 0}}, {'L', {0, 30, 0}, {0, -30, 0}, {-5, 0, 0}},
    {'z', {0, 0, 5}, {0, 0, -5}, {0, 0, 0}},   {'Z', {0, 0, -5}, {0, 0, 5}, {0, 0, 0}},
    {'f', {0, 0, 0}, {0, 0, 0}, {0, 0, 1}},    {'b', {0, 0, 0}, {0, 0, 0}, {0, 0, -1}},
    {'F', {0, 0, 0}, {0, 0, 0}, {0, 0, 5}},    {'B', {0, 0, 0}, {0, 0, 0}, {0, 0, -5}},
};

bool is_zero(const view::Vector& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

view::Vector radians(const view::Vector& degrees)
{
    return {view::degrees_to_radians(degrees.x), view::degrees_to_radians(degrees.y),
            view::degrees_to_radians(degrees.z)};
}

} // namespace

bool motion_command(App& app, char key)
{
    // The whole table is searched, and its keys are all different, so at most one row matches.
    const Motion* motion = nullptr;
    for (const Motion& m : motions)
        if (m.key == key)
            motion = &m;
    if (!motion)
        return false;
    ProgramState& state = app.state;
    objects::SceneObject& viewpoint = *state.viewpoint;
    objects::SceneObject* current = state.current_object;
    const uint16_t mode = state.edit_mode;
    // The bits are tested in a fixed order, view rotation first, the same order mode_text uses. A
    // mode with several bits set therefore acts as the first one tested.
    if (mode & MODE_ROTATE_VIEW) {
        if (!is_zero(motion->view_rotation))
            viewpoint.ops->rotate_about_center(viewpoint, radians(motion->view_rotation), app.view);
    } else if (mode & (MODE_ROTATE_OBJECT_ORIGIN | MODE_ROTATE_OBJECT_CENTER)) {
        // An object mode needs a current object. With none, or with a key that has no rotation,
        // nothing moves, but the key is still reported as handled.
        if (current && !is_zero(motion->object_rotation)) {
            const view::Vector angles = radians(motion->object_rotation);
            if (mode & MODE_ROTATE_OBJECT_ORIGIN)
                current->ops->rotate_about_origin(*current, angles, app.view);
            else
                current->ops->rotate_about_center(*current, angles, app.view);
        }
    } else if (mode & MODE_TRANSLATE_VIEW) {
        // The view is rebuilt at once, as a view rotation rebuilds it.
        if (!is_zero(motion->translation)) {
            viewpoint.ops->translate(viewpoint, motion->translation);
            objects::setup_view(app.view, viewpoint);
        }
    } else if (mode & MODE_TRANSLATE_OBJECT) {
        if (current && !is_zero(motion->translation))
            current->ops->translate(*current, motion->translation);
    }
    return true;
}

// With no current object nothing changes; otherwise the last object wraps round to the head.
void next_object(ProgramState& state)
{
    if (!state.current_object)
        return;
    state.current_object = state.current_object->next ? state.current_object->next : state.object_list.head();
}

void delete_object(ProgramState& state, objects::SceneObject* obj)
{
    // Does nothing for a null object or an empty list, and leaves the current object as it was
    // when unlink refuses the object.
    if (!obj || state.object_list.empty())
        return;
    // The successor is read first, while the object is still linked into the list.
    objects::SceneObject* successor = obj->next;
    if (!state.object_list.unlink(obj))
        return;
    // Released on leaving this scope with everything it owns; shared records stay with their
    // other users.
    state.current_object = successor ? successor : state.object_list.head();
}

void reset_view(App& app)
{
    objects::SceneObject& viewpoint = *app.state.viewpoint;
    // The eye sits 10 units back on -z, looking at the origin, which matches dist = 10 below. The
    // aspect ratio is left as set_defaults made it.
    viewpoint.location = {0.0f, 0.0f, -10.0f};
    viewpoint.direction = {0.0f, 0.0f, 1.0f};
    viewpoint.up = {0.0f, 1.0f, 0.0f};
    viewpoint.right = {1.0f, 0.0f, 0.0f};
    viewpoint.scale = {1.0f, 1.0f, 1.0f};
    objects::ViewpointData& data = viewpoint.viewpoint_data();
    data.look_at = {0.0f, 0.0f, 0.0f};
    data.dist = 10.0f;
    // atan(0.5) is about 0.464 radians, about 26.6 degrees.
    data.field_of_view = static_cast<float>(std::atan(0.5));
    objects::setup_view(app.view, viewpoint);
}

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
        // Each axis is a two-point polyline in world space, projected with the view's forward
        // transformation.
        const view::Vector ends[2] = {axis.from, axis.to};
        view::draw_world_polyline(app.screen, app.screen.geometry(), app.view.transformation.forward,
                                  axis.pen, 0, 2, ends);
    }
}

void cycle_edit_mode(App& app, int step)
{
    // The status line is drawn at once, which is why the p and P bindings ask for no redraw.
    app.state.edit_mode = next_mode(app.state.edit_mode, step);
    draw_status_line(app);
}

CommandResult dispatch_key(App& app, int8_t key)
{
    const KeyBinding* binding = binding_for(key);
    if (!binding)
        return CommandResult::Stay;
    if (!binding->undo_step)
        return binding->run(app, key);
    // The label is built before the command runs, so it names the state the key was pressed in,
    // such as the edit mode of a motion key.
    std::string label = step_label(*binding, key, app.state);
    // The scene is captured before the run and recorded after it. The command's own result is
    // passed back unchanged.
    SceneStatePtr before = app.history.capture(app);
    const CommandResult result = binding->run(app, key);
    app.history.record(app, std::move(before), std::move(label));
    return result;
}

} // namespace sw::shell
