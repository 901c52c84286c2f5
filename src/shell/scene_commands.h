// The commands on the scene as a whole: undo and redo, save, open, new, merge and quit, with
// the question before unsaved changes are dropped, the lines that confirm a file written, and
// the information line the window shows below the picture.
#pragma once

#include "shell/commands.h"

#include <string>

namespace sw::shell {

// The scene-file name prompts of Ctrl+O and 'I' keep this many characters of a reply.
inline constexpr size_t OPEN_NAME_LIMIT = 4095;

// Ctrl+Z and Ctrl+Y: take back or redo one change, with one line that says which.
CommandResult undo_command(App& app);
CommandResult redo_command(App& app);

// Ctrl+S: saves under the scene's file name; without one (or when it can't be created) asks
// as 'O' does.
CommandResult save_command(App& app);
// Ctrl+O: "Open scene file (cr to abort)? " and the scene replaced by that file's. A file that
// can't be opened or has a bad record kind changes nothing and the name is asked again.
CommandResult open_command(App& app);
// Ctrl+N: an empty scene with the factory viewpoint, untitled.
CommandResult new_command(App& app);
// 'I': "Merge scene file (cr to abort)? " and that file's scene added as 'i' adds "dump.val".
CommandResult merge_command(App& app);
// 'q', 'Q' and the window's close button.
CommandResult quit_command(App& app);

// Before the scene is dropped: with unsaved changes on a console that asks, "Save changes to
// NAME? (y/n)" on the text screen (the caller has left graphics). 'y' saves (asking for a
// name when the scene has none), 'n' drops the changes; any other key, or a save that did not
// happen, keeps them. True when the caller may go on.
bool offer_to_save(App& app);

// The scene emptied: the factory viewpoint (keeping the screen's aspect ratio) and the
// factory Bezier net, no objects or lights, the view rebuilt. The name is left alone.
void clear_scene(App& app);

// The line a written file gets: "Wrote scene.val: 12 objects, 2 lights\n"; lights < 0 leaves
// the lights out.
std::string wrote_line(const std::string& name, int objects, int lights);

// The window's information line: the current object's kind and number, the edit mode, 'A',
// the scene file's name with " *" while it has unsaved changes.
std::string info_line(const App& app);
// Hands the information line, the name and the unsaved state to the console.
void publish_session(App& app);

} // namespace sw::shell
