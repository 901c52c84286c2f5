// The prompts for the three output files and the loading of scene files.
#include "export/export_formats.h"
#include "scenefile/dialog_input.h"
#include "scenefile/scene_file.h"
#include "shell/menus.h"

#include <string>

namespace sw::shell {

namespace {

enum class Outcome { Done, CannotOpen };

// Asks for a file name until `write` gets the file open. An empty reply or the end of input
// aborts: nothing is opened and nothing is written. `write` reports its own write failures.
template <typename Write>
void ask_output_file(platform::Console& console, const char* prompt, size_t limit, Write write)
{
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
    leave_graphics(app);
    const ProgramState& state = app.state;
    ask_output_file(app.console, "DKB output file (cr to abort)? ", EXPORT_NAME_LIMIT,
                    [&](const std::string& name) {
                        return outcome_of(exporter::export_scene(exporter::export_format(exporter::FormatId::Dkb),
                                                                 name, scene_ref(state)));
                    });
    return_to_graphics(app);
}

void prompt_triangle_export(App& app, exporter::TriangleForm form)
{
    const ProgramState& state = app.state;
    const exporter::ExportFormat& format = exporter::export_format(
        form == exporter::TriangleForm::Smooth ? exporter::FormatId::SmoothTriangles : exporter::FormatId::FlatTriangles);
    ask_output_file(app.console, "Triangle output file (cr to abort)? ", EXPORT_NAME_LIMIT,
                    [&](const std::string& name) { return outcome_of(exporter::export_scene(format, name, scene_ref(state))); });
}

void prompt_scene_save(App& app)
{
    leave_graphics(app);
    const ProgramState& state = app.state;
    ask_output_file(
        app.console, "Wire output file (cr to abort)? ", SCENE_NAME_LIMIT, [&](const std::string& name) {
            const scenefile::SaveStatus status = scenefile::save_scene(
                name, *state.viewpoint, state.object_list.head(), state.light_list.head());
            return status == scenefile::SaveStatus::CannotOpen ? Outcome::CannotOpen : Outcome::Done;
        });
    return_to_graphics(app);
}

bool load_scene(App& app, std::FILE* file)
{
    ProgramState& state = app.state;
    return scenefile::load_scene(file, *state.viewpoint, state.object_list, state.light_list,
                                 state.current_object);
}

void load_dump_file(App& app)
{
    std::FILE* file = std::fopen(DUMP_SCENE_FILE, "r");
    if (!file)
        return; // a missing "dump.val" is passed over silently
    load_scene(app, file);
    std::fclose(file);
}

} // namespace sw::shell
