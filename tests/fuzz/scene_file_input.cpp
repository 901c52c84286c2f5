#include "fuzz/fuzz_inputs.h"
#include "fuzz/scene_workout.h"

#include "objects/transforms.h"
#include "shell/main_loop.h"
#include "shell/menus.h"
#include "support/test_support.h"

#include <cstdio>

namespace sw::fuzz {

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
        ok = work_out_scene(app, Workout::Full);
    }
    platform::set_message_console(nullptr);
    return ok;
}

} // namespace sw::fuzz
