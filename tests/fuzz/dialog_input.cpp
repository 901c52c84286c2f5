#include "fuzz/fuzz_inputs.h"
#include "fuzz/scene_workout.h"

#include "objects/transforms.h"
#include "scenefile/dialogs.h"
#include "shell/main_loop.h"
#include "shell/menus.h"
#include "support/test_support.h"

#include <string>

namespace sw::fuzz {

bool run_dialog_input(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    reset_shared_records();
    test::ScriptConsole console(input);
    platform::set_message_console(&console);
    shell::App app(console);
    shell::StartOptions options;
    options.mode = 0;
    shell::start_up(app, options);

    // Every kind's dialogs, each on the whole input: the viewpoint's (then the view is rebuilt
    // from what they left), a light's, and a new object of every other kind, which joins the
    // scene as the creation menu would add it.
    shell::ProgramState& state = app.state;
    for (int kind = 0; kind < objects::OBJ_KIND_COUNT; ++kind) {
        test::ScriptConsole kind_console(input);
        if (kind == objects::OBJ_VIEWPOINT) {
            shell::edit_object(kind_console, *state.viewpoint);
            objects::setup_view(app.view, *state.viewpoint);
            continue;
        }
        std::unique_ptr<objects::SceneObject> obj = objects::new_scene_object(kind);
        if (kind == objects::OBJ_LIGHT) {
            scenefile::ask_light_origin(kind_console, *obj);
            state.light_list.push_front(std::move(obj));
        } else {
            shell::edit_object(kind_console, *obj);
            state.current_object = state.object_list.push_front(std::move(obj));
        }
    }
    // The creation menu, again and again, on the same input.
    while (!console.exhausted())
        shell::object_menu(app);

    // Whatever the dialogs can make a scene file can hold too, so the render and the exports of
    // such scenes are the scene-file target's work; this one draws and saves what it made.
    const bool ok = work_out_scene(app, Workout::DrawAndSave);
    platform::set_message_console(nullptr);
    return ok;
}

} // namespace sw::fuzz
