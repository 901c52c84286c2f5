/*
 * Holds the scene-level commands: undo, redo, save, new, open, merge and quit, plus the status
 * line. A command that prompts on the text screen brackets its dialog between leave_graphics and
 * return_to_graphics and returns Redraw. Commands that would discard the scene first pass through
 * offer_to_save, which returns false to cancel. New and open capture the history before
 * clear_scene and record after it, then call mark_saved. The replacement is therefore one undoable
 * step and does not itself count as an unsaved change. info_line and publish_session build the
 * session text from the same state.
 */
#include "shell/scene_commands.h"

#include "objects/kinds.h"
#include "objects/transforms.h"
#include "scenefile/dialog_input.h"
#include "scenefile/scene_file.h"
#include "shell/main_loop.h"
#include "shell/menus.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace sw::shell {

namespace {

// A count of 1 gives ""; any other count, including 0, gives "s".
const char* plural(int n) { return n == 1 ? "" : "s"; }

std::string display_name(const App& app) { return app.scene_name.empty() ? "untitled" : app.scene_name; }

// Asks for the name of a scene file to read until one opens; nullopt when the user aborts.
// The file comes back open for reading. A directory, a device or a pipe is refused.
std::optional<std::string> ask_input_file(App& app, const char* prompt, std::FILE*& file)
{
    for (;;) {
        app.console.write(prompt);
        // An empty reply aborts the same way as ended input.
        const std::optional<std::string> name = scenefile::read_reply(app.console, OPEN_NAME_LIMIT);
        if (!name || name->empty())
            return std::nullopt;
        // Only a regular file: reading a device or a pipe might never end.
        struct stat info;
        // When stat fails, for example because the file does not exist, control falls through to
        // fopen, so the errno message from fopen is the one printed.
        if (::stat(name->c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            app.console.printf("Cannot open scene file '%s': not a regular file\n", name->c_str());
            continue;
        }
        file = std::fopen(name->c_str(), "r");
        if (file)
            return name;
        app.console.printf("Cannot open scene file '%s': %s\n", name->c_str(), std::strerror(errno));
    }
}

// Where a reply to the save question leads.
enum class Answer { Save, Drop, Keep };

Answer ask_save_changes(App& app)
{
    app.console.printf("Save changes to %s? (y/n) ", display_name(app).c_str());
    // A missing key means the input has ended.
    const std::optional<int> key = app.console.read_key();
    if (!key) {
        app.console.write("\n");
        return Answer::Drop; // the input has ended: nothing more can be asked
    }
    if (*key == 'y' || *key == 'Y') {
        app.console.write("y\n");
        return Answer::Save;
    }
    if (*key == 'n' || *key == 'N') {
        app.console.write("n\n");
        return Answer::Drop;
    }
    // Any key other than y or n keeps the changes, and the caller then cancels the command that
    // asked.
    app.console.write("\nNothing dropped: the changes are kept.\n");
    return Answer::Keep;
}

} // namespace

std::string wrote_line(const std::string& name, int objects, int lights)
{
    char counts[64];
    // A negative light count leaves the lights out. wrote_line("a", 1, -1) gives "Wrote a: 1
    // object\n", and wrote_line("a", 2, 0) gives "Wrote a: 2 objects, 0 lights\n".
    if (lights < 0)
        std::snprintf(counts, sizeof counts, "%d object%s", objects, plural(objects));
    else
        std::snprintf(counts, sizeof counts, "%d object%s, %d light%s", objects, plural(objects), lights,
                      plural(lights));
    return "Wrote " + name + ": " + counts + "\n";
}

CommandResult undo_command(App& app)
{
    // undo returns the label of the step it undid, or nullopt when there is nothing to undo.
    if (const std::optional<std::string> label = app.history.undo(app)) {
        app.console.printf("Undone: %s\n", label->c_str());
        return CommandResult::Redraw;
    }
    app.console.write("Nothing to undo\n");
    return CommandResult::Stay;
}

CommandResult redo_command(App& app)
{
    if (const std::optional<std::string> label = app.history.redo(app)) {
        app.console.printf("Redone: %s\n", label->c_str());
        return CommandResult::Redraw;
    }
    app.console.write("Nothing to redo\n");
    return CommandResult::Stay;
}

bool offer_to_save(App& app)
{
    // Returns true when the caller may go on to discard the scene. A console that does not ask, or
    // a history with no unsaved changes, lets the caller proceed without a prompt.
    if (!app.console.asks_to_save() || !app.history.unsaved())
        return true;
    switch (ask_save_changes(app)) {
    case Answer::Drop: return true;
    case Answer::Keep: return false;
    case Answer::Save: break;
    }
    // The current name is tried first. Only an untitled scene or a CannotOpen result goes on to
    // ask for a name.
    if (!app.scene_name.empty()) {
        const std::string name = app.scene_name;
        switch (save_scene_file(app, name)) {
        case scenefile::SaveStatus::Saved:
            app.console.write(wrote_line(name, app.state.object_list.size(), app.state.light_list.size()));
            return true;
        case scenefile::SaveStatus::WriteFailed: return false; // its message is out; nothing is dropped
        case scenefile::SaveStatus::CannotOpen:
            app.console.printf("Bad file name: '%s'\n", name.c_str());
            break; // asked for another name
        }
    }
    // A nullopt from ask_scene_save means nothing was saved, so false keeps the scene.
    const std::optional<std::string> saved = ask_scene_save(app);
    if (saved)
        app.console.write(wrote_line(*saved, app.state.object_list.size(), app.state.light_list.size()));
    return saved.has_value();
}

CommandResult save_command(App& app)
{
    if (!app.scene_name.empty()) {
        const std::string name = app.scene_name;
        // Unlike offer_to_save, this command leaves graphics only when it must prompt. A direct
        // save by name stays on the picture and returns Stay.
        switch (save_scene_file(app, name)) {
        case scenefile::SaveStatus::Saved:
            app.console.write(wrote_line(name, app.state.object_list.size(), app.state.light_list.size()));
            return CommandResult::Stay;
        case scenefile::SaveStatus::WriteFailed: return CommandResult::Stay;
        case scenefile::SaveStatus::CannotOpen: break;
        }
        leave_graphics(app);
        app.console.printf("Bad file name: '%s'\n", name.c_str());
    } else {
        leave_graphics(app);
    }
    const std::optional<std::string> saved = ask_scene_save(app);
    return_to_graphics(app);
    if (saved)
        app.console.write(wrote_line(*saved, app.state.object_list.size(), app.state.light_list.size()));
    // Redraw is needed because the text screen was shown.
    return CommandResult::Redraw;
}

void clear_scene(App& app)
{
    ProgramState& state = app.state;
    // Nulling current_object together with emptying object_list keeps the rule that it is null
    // exactly when the list is empty.
    state.object_list.clear();
    state.light_list.clear();
    state.current_object = nullptr;
    // A new viewpoint with default data replaces the old one, and its aspect ratio comes from the
    // screen: 640 by 480 gives 1.333.
    state.viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);
    objects::ViewpointData& data = state.viewpoint->viewpoint_data();
    data = objects::ViewpointData{};
    const auto& geometry = app.screen.geometry();
    data.aspect_ratio =
        static_cast<float>(geometry.screen_width) / static_cast<float>(geometry.screen_height);
    *objects::shared_bezier_data() = objects::BezierData{objects::default_bezier_net(), 0.1f};
    objects::setup_view(app.view, *state.viewpoint);
}

CommandResult new_command(App& app)
{
    leave_graphics(app);
    const bool go_on = offer_to_save(app);
    return_to_graphics(app);
    // When the user keeps the changes, the screen is redrawn but the scene is untouched.
    if (!go_on)
        return CommandResult::Redraw;
    SceneStatePtr before = app.history.capture(app);
    clear_scene(app);
    app.scene_name.clear();
    app.history.record(app, std::move(before), "Ctrl+N (new, empty scene)");
    // mark_saved comes after record, so the new empty scene counts as saved.
    app.history.mark_saved();
    return CommandResult::Redraw;
}

CommandResult open_command(App& app)
{
    leave_graphics(app);
    if (!offer_to_save(app)) {
        return_to_graphics(app);
        return CommandResult::Redraw;
    }
    std::optional<std::string> opened;
    std::FILE* file = nullptr;
    // A file with a bad kind asks for another name. An empty reply ends the loop and leaves the
    // scene as it was.
    while (const std::optional<std::string> name =
               ask_input_file(app, "Open scene file (cr to abort)? ", file)) {
        // A viewpoint record reads into the factory viewpoint, as at start-up.
        std::unique_ptr<objects::SceneObject> factory = objects::new_scene_object(objects::OBJ_VIEWPOINT);
        // The factory viewpoint gets fresh ViewpointData with the current screen's aspect ratio,
        // so a file without a viewpoint record still gets a matching view.
        objects::ViewpointData values;
        values.aspect_ratio = static_cast<float>(app.screen.geometry().screen_width) /
                              static_cast<float>(app.screen.geometry().screen_height);
        factory->extra = std::make_shared<objects::ViewpointData>(values);
        scenefile::SceneFileContents contents = scenefile::read_scene_file(file, *factory);
        // The file is closed before its status is checked, so every file that ask_input_file opens
        // is closed once.
        std::fclose(file);
        if (contents.status == scenefile::SceneFileContents::Status::BadKind) {
            app.console.printf("Bad object type: %d\n", contents.bad_kind);
            continue;
        }
        // History is captured only after a successful read, so a rejected file changes neither the
        // scene nor the history.
        SceneStatePtr before = app.history.capture(app);
        clear_scene(app);
        ProgramState& state = app.state;
        // current_object is passed by reference so that apply_scene can set it for the loaded
        // list.
        scenefile::apply_scene(std::move(contents), *state.viewpoint, state.object_list, state.light_list,
                               state.current_object);
        objects::setup_view(app.view, *state.viewpoint);
        app.scene_name = *name;
        app.history.record(app, std::move(before), "Ctrl+O (open " + *name + ")");
        app.history.mark_saved();
        opened = name;
        break;
    }
    return_to_graphics(app);
    if (opened)
        app.console.printf("Opened %s: %d object%s, %d light%s\n", opened->c_str(),
                           app.state.object_list.size(), plural(app.state.object_list.size()),
                           app.state.light_list.size(), plural(app.state.light_list.size()));
    return CommandResult::Redraw;
}

CommandResult merge_command(App& app)
{
    leave_graphics(app);
    std::FILE* file = nullptr;
    // The counts taken before the merge give the number added. Nothing is discarded, so no save is
    // offered.
    const int objects_before = app.state.object_list.size();
    const int lights_before = app.state.light_list.size();
    const std::optional<std::string> name = ask_input_file(app, "Merge scene file (cr to abort)? ", file);
    bool merged = false;
    if (name) {
        merged = load_scene(app, file);
        std::fclose(file);
    }
    return_to_graphics(app);
    // The summary is printed only after a successful load and after the return to graphics.
    if (merged) {
        const int objects = app.state.object_list.size() - objects_before;
        const int lights = app.state.light_list.size() - lights_before;
        app.console.printf("Added %s: %d object%s, %d light%s\n", name->c_str(), objects, plural(objects),
                           lights, plural(lights));
    }
    return CommandResult::Redraw;
}

CommandResult quit_command(App& app)
{
    // The same test as in offer_to_save is repeated here, so the screen leaves graphics only when
    // a prompt will actually be shown.
    if (app.console.asks_to_save() && app.history.unsaved()) {
        leave_graphics(app);
        const bool go_on = offer_to_save(app);
        return_to_graphics(app);
        if (!go_on)
            return CommandResult::Redraw;
    }
    app.quit = true;
    // Stay rather than Redraw, because nothing on the picture has changed.
    return CommandResult::Stay;
}

std::string info_line(const App& app)
{
    const ProgramState& state = app.state;
    std::string line;
    if (state.current_object) {
        int number = 0;
        int count = 0;
        // The position is counted from 1 at the head of object_list. The third of five objects
        // reads "<kind name>, 3 of 5".
        for (const objects::SceneObject* obj = state.object_list.head(); obj; obj = obj->next) {
            ++count;
            if (obj == state.current_object)
                number = count;
        }
        char text[96];
        std::snprintf(text, sizeof text, "%s, %d of %d",
                      objects::kind_descriptor(state.current_object->kind).name, number, count);
        line = text;
    } else {
        line = "No objects";
    }
    const char* mode = "Unknown mode";
    // The bits are tested in their declared order. A mode with none of these bits set reads
    // "Unknown mode".
    if (state.edit_mode & MODE_ROTATE_VIEW)
        mode = "Rotate view";
    else if (state.edit_mode & MODE_ROTATE_OBJECT_ORIGIN)
        mode = "Rotate object (origin)";
    else if (state.edit_mode & MODE_ROTATE_OBJECT_CENTER)
        mode = "Rotate object (centre)";
    else if (state.edit_mode & MODE_TRANSLATE_VIEW)
        mode = "Translate view";
    else if (state.edit_mode & MODE_TRANSLATE_OBJECT)
        mode = "Translate object";
    line += std::string(" | ") + mode;
    line += state.show_all ? " | A on" : " | A off";
    line += " | " + display_name(app);
    // For example, "No objects | Translate view | A off | untitled *" marks an empty, untitled
    // scene that has unsaved changes.
    if (app.history.unsaved())
        line += " *";
    return line;
}

void publish_session(App& app)
{
    platform::SessionInfo info;
    info.line = info_line(app);
    info.scene_name = app.scene_name;
    info.unsaved = app.history.unsaved();
    // The console receives the status line together with the name and unsaved flag, so it can show
    // them in whatever way it supports.
    app.console.show_session(info);
}

} // namespace sw::shell
