#include "fuzz/fuzz_inputs.h"
#include "fuzz/scene_workout.h"

#include "objects/transforms.h"
#include "shell/commands.h"
#include "shell/main_loop.h"
#include "shell/menus.h"
#include "support/test_support.h"

#include <cstdio>
#include <string_view>

namespace sw::fuzz {

namespace {

// What the keys do to a loaded scene: the motion keys in each of the five edit modes (each 'p'
// moves to the next), Tab between them, then the editing dialogs of the current object and of
// the viewpoint shown with the input at its end, so that each prompt shows what the file gave.
void move_and_show(shell::App& app)
{
    for (const char key : std::string_view("UdRlzZfB\tp"
                                           "UdRlzZfB\tp"
                                           "UdRlzZfB\tp"
                                           "UdRlzZfB\tp"
                                           "UdRlzZfB\tp"))
        shell::dispatch_key(app, static_cast<int8_t>(key));
    test::ScriptConsole no_answers;
    if (app.state.current_object)
        shell::edit_object(no_answers, *app.state.current_object);
    shell::edit_object(no_answers, *app.state.viewpoint);
}

} // namespace

bool run_scene_file_input(const uint8_t* data, size_t size)
{
    reset_shared_records();
    test::ScriptConsole console;
    platform::set_message_console(&console);
    shell::App app(console);
    shell::StartOptions options;
    options.mode = 0;
    shell::start_up(app, options);

    // fmemopen wants at least one byte: the empty input is the empty file /dev/null.
    std::FILE* file =
        size > 0 ? fmemopen(const_cast<uint8_t*>(data), size, "r") : std::fopen("/dev/null", "r");
    bool ok = true;
    if (file) {
        // A bad kind line adds nothing and is not a fault: the scene stays as it was.
        shell::load_scene(app, file);
        std::fclose(file);
        objects::setup_view(app.view, *app.state.viewpoint);
        move_and_show(app);
        ok = work_out_scene(app, Workout::Full);
    }
    platform::set_message_console(nullptr);
    return ok;
}

} // namespace sw::fuzz
