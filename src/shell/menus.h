// The commands that ask the user for something on the text screen: the creation menu, the
// editing of the current object, the viewpoint and the lights, the prompts for the three output
// files, and the loading of scene files at start-up and from "dump.val".
#pragma once

#include "export/triangle_writer.h"
#include "scenefile/scene_file.h"
#include "shell/program_state.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace sw::shell {

// Characters of a reply that count (the rest of a longer reply is discarded).
inline constexpr size_t MENU_REPLY_LIMIT = 255;
// A typed file name is used whole, up to the system's path limit: a longer one names no file,
// and the prompt says so with the name as typed.
inline constexpr size_t EXPORT_NAME_LIMIT = PATH_MAX; // DKB and triangle file names
inline constexpr size_t SCENE_NAME_LIMIT = PATH_MAX;  // the scene file name

// The file key 'i' reads.
inline constexpr const char* DUMP_SCENE_FILE = "dump.val";

// The text screen, and back to the same graphics mode with the palette loaded again.
void leave_graphics(App& app);
void return_to_graphics(App& app);

// The creation menu: makes at most one object (linked at the head of object_list and made
// current) or one light (at the head of light_list). Runs on the text screen.
void object_menu(App& app);
// Every dialog of the object's kind (scenefile::ask_object_dialogs).
void edit_object(platform::Console& console, objects::SceneObject& obj);
// The light-origin dialog for every light, newest first, each under "Edit light %d".
void edit_lights(App& app);

// Key 'c': object_menu inside a text-screen visit.
void create_from_menu(App& app);
// Key 'M': the viewpoint in the view modes (then the view is rebuilt), the current object in the
// object modes. In an object mode with no current object nothing happens.
void modify_from_menu(App& app);
// Key 'm': edit_lights inside a text-screen visit.
void edit_lights_from_menu(App& app);

// Key 'o': the DKB scene file, on the text screen.
void prompt_dkb_export(App& app);
// Keys 't' (flat triangles) and 'T' (with corner normals): the triangle file, asked for over
// the picture without leaving graphics mode.
void prompt_triangle_export(App& app, exporter::TriangleForm form);
// Key 'O': the scene file, on the text screen. The file is written beside its target and then
// renamed over it, so a failed save leaves the old file as it was. A save becomes the scene's
// file name and prints its "Wrote" line over the picture; so do the two exports.
void prompt_scene_save(App& app);
// The prompt of 'O' where the console is (the caller leaves graphics): the name the scene was
// saved under, or nullopt when the user aborted. The "Wrote" line is the caller's.
std::optional<std::string> ask_scene_save(App& app);
// Saves the scene into the file of that name; a save makes it the scene's file name and the
// scene saved.
scenefile::SaveStatus save_scene_file(App& app, const std::string& name);

// Reads every record of an open scene file into the scene: objects and lights go to the head of
// their lists (the last object read becomes current), a viewpoint record replaces the
// viewpoint's values. A file with a bad kind line prints "Bad object type: %d\n", adds nothing
// and gives false. Neither closes the file nor rebuilds the view.
bool load_scene(App& app, std::FILE* file);
// Key 'i': "dump.val" into the scene, when it opens; the view is not rebuilt.
void load_dump_file(App& app);

} // namespace sw::shell
