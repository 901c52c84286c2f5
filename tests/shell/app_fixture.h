// An App started headless on a scripted console, in a given video mode.
#pragma once

#include "shell/main_loop.h"
#include "support/test_support.h"

namespace sw::test {

struct AppFixture {
    explicit AppFixture(int16_t mode = 2, std::string input = "") : console(std::move(input)), app(console)
    {
        shell::StartOptions options;
        options.mode = mode;
        shell::start_up(app, options);
    }
    ScriptConsole console;
    shell::App app;
};

// A new object of the kind at the head of the object list, made current.
inline objects::SceneObject* add_current_object(shell::App& app, objects::ObjectKind kind)
{
    objects::SceneObject* obj = app.state.object_list.push_front(objects::new_scene_object(kind));
    app.state.current_object = obj;
    return obj;
}

} // namespace sw::test
