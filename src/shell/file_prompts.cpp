// The prompts for the three output files and the loading of scene files.
#include "export/export_formats.h"
#include "scenefile/dialog_input.h"
#include "scenefile/scene_file.h"
#include "shell/menus.h"
#include "shell/scene_commands.h"

#include <string>

namespace sw::shell {

namespace {

// CannotOpen makes ask_output_file ask again. Done ends the prompt, whether the file was written
// or a write failed after opening.
enum class Outcome { Done, CannotOpen };

// Asks for a file name until `write` gets the file open. An empty reply or the end of input
// aborts: nothing is opened and nothing is written. `write` reports its own write failures.
template <typename Write>
void ask_output_file(platform::Console& console, const char* prompt, size_t limit, Write write)
{
    // Keeps asking until the writer reports anything other than CannotOpen, or the reply is empty,
    // or input ends.
    for (;;) {
        console.write(prompt);
        const std::optional<std::string> name = scenefile::read_reply(console, limit);
        if (!name || name->empty())
            return;
        if (write(*name) == Outcome::Done)
            return;
        console.printf("Bad file name: '%s'\n", name->c_str());
    }
}

// The exporters get the viewpoint and the heads of the light and object lists.
exporter::SceneRef scene_ref(const ProgramState& state)
{
    return {*state.viewpoint, state.light_list.head(), state.object_list.head()};
}

Outcome outcome_of(exporter::ExportStatus status)
{
    return status == exporter::ExportStatus::CannotOpen ? Outcome::CannotOpen : Outcome::Done;
}

} // namespace

void prompt_dkb_export(App& app)
{
    // The prompt runs on the text screen. The Wrote line is written only after returning to
    // graphics, so it shows over the picture.
    leave_graphics(app);
    const ProgramState& state = app.state;
    std::optional<std::string> written;
    ask_output_file(app.console, "DKB output file (cr to abort)? ", EXPORT_NAME_LIMIT,
                    [&](const std::string& name) {
                        const exporter::ExportStatus status = exporter::export_scene(
                            exporter::export_format(exporter::FormatId::Dkb), name, scene_ref(state));
                        if (status == exporter::ExportStatus::Written)
                            written = name;
                        return outcome_of(status);
                    });
    return_to_graphics(app);
    if (written)
        app.console.write(wrote_line(*written, state.object_list.size(), state.light_list.size()));
}

void prompt_triangle_export(App& app, exporter::TriangleForm form)
{
    const ProgramState& state = app.state;
    // Smooth selects the triangle format with corner normals, Flat the one without.
    const exporter::ExportFormat& format =
        exporter::export_format(form == exporter::TriangleForm::Smooth ? exporter::FormatId::SmoothTriangles
                                                                       : exporter::FormatId::FlatTriangles);
    // Unlike the DKB prompt, this one stays in graphics mode and writes its Wrote line from inside
    // the writer.
    ask_output_file(
        app.console, "Triangle output file (cr to abort)? ", EXPORT_NAME_LIMIT, [&](const std::string& name) {
            const exporter::ExportStatus status = exporter::export_scene(format, name, scene_ref(state));
            if (status == exporter::ExportStatus::Written)
                app.console.write(wrote_line(name, state.object_list.size(), -1));
            return outcome_of(status);
        });
}

scenefile::SaveStatus save_scene_file(App& app, const std::string& name)
{
    const ProgramState& state = app.state;
    const scenefile::SaveStatus status =
        scenefile::save_scene(name, *state.viewpoint, state.object_list.head(), state.light_list.head());
    // Only a successful save renames the scene and marks the history saved; a failed one leaves
    // both as they were.
    if (status == scenefile::SaveStatus::Saved) {
        app.scene_name = name;
        app.history.mark_saved();
    }
    return status;
}

std::optional<std::string> ask_scene_save(App& app)
{
    std::optional<std::string> saved;
    ask_output_file(
        app.console, "Wire output file (cr to abort)? ", SCENE_NAME_LIMIT, [&](const std::string& name) {
            const scenefile::SaveStatus status = save_scene_file(app, name);
            if (status == scenefile::SaveStatus::Saved)
                saved = name;
            // Any status but CannotOpen ends the prompt. A save that opened the file but then
            // failed is not asked again, and the function returns nullopt.
            return status == scenefile::SaveStatus::CannotOpen ? Outcome::CannotOpen : Outcome::Done;
        });
    return saved;
}

void prompt_scene_save(App& app)
{
    leave_graphics(app);
    const std::optional<std::string> saved = ask_scene_save(app);
    return_to_graphics(app);
    if (saved)
        app.console.write(wrote_line(*saved, app.state.object_list.size(), app.state.light_list.size()));
}

bool load_scene(App& app, std::FILE* file)
{
    ProgramState& state = app.state;
    return scenefile::load_scene(file, *state.viewpoint, state.object_list, state.light_list,
                                 state.current_object);
}

void load_dump_file(App& app)
{
    // The name is relative, so it is looked up in the working directory, opened for reading.
    std::FILE* file = std::fopen(DUMP_SCENE_FILE, "r");
    if (!file)
        return; // a missing "dump.val" is passed over silently
    // The result of load_scene is not used here, and the file is closed either way.
    load_scene(app, file);
    std::fclose(file);
}

} // namespace sw::shell
