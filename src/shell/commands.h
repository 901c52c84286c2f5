// The keyboard commands: one key in, the command run, the answer whether to redraw.
#pragma once

#include "shell/program_state.h"

#include <cstdint>

namespace sw::shell {

// What a command asks of the key loop afterwards.
enum class CommandResult : int16_t {
    Stay = 0,   // the screen stays as the command left it
    Redraw = 1, // clear and redraw
};

// Runs the command bound to the key in the key table (key_table.h). Keys outside the table do
// nothing and ask for no redraw. The quit keys set app.quit. A command that changed the scene
// is one step of the undo history.
CommandResult dispatch_key(App& app, int8_t key);

// The world axes from -3 to 3: x red, y green, z blue.
void draw_axes(App& app);

// Makes the next object of the list current, or the head again after the last.
void next_object(ProgramState& state);
// Unlinks and releases an object of the list (and what it owns) and chooses the new current
// object: the successor, or the head when the object was the last.
void delete_object(ProgramState& state, objects::SceneObject* obj);
// Puts the viewpoint back into its initial state (keeping its aspect ratio) and rebuilds the view.
// The key asks for a redraw, so that the reset view shows at once.
void reset_view(App& app);
// The motion command of a key in the current edit mode; false when the key is not a motion key.
// A view translation rebuilds the view at once, as the view rotations do.
bool motion_command(App& app, char key);
// The edit mode step places along the ring of 'p' (negative: backward), and the status bar.
void cycle_edit_mode(App& app, int step);

} // namespace sw::shell
