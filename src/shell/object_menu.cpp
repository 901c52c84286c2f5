// The creation menu and the editing commands; every one of them runs on the text screen.
#include "objects/kinds.h"
#include "objects/transforms.h"
#include "render/video.h"
#include "scenefile/dialog_input.h"
#include "scenefile/dialogs.h"
#include "shell/menus.h"

#include <iterator>
#include <string>

namespace sw::shell {

using objects::SceneObject;

namespace {

// The menu text from the kind table: "K) Label" entries in columns 15 and 12 characters wide,
// three to a line; an entry wider than its column ends its line, as does the last one.
std::string menu_text()
{
    constexpr size_t column_widths[] = {15, 12};
    const auto rows = objects::menu_kinds();
    std::string text;
    size_t column = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string entry = std::string(1, rows[i]->menu_key) + ") " + rows[i]->menu_label;
        const bool last = i + 1 == rows.size();
        if (!last && column < std::size(column_widths) && entry.size() <= column_widths[column]) {
            entry.resize(column_widths[column], ' ');
            ++column;
        } else {
            entry += '\n';
            column = 0;
        }
        text += entry;
    }
    return text;
}

bool in_view_mode(uint16_t edit_mode) { return (edit_mode & (MODE_ROTATE_VIEW | MODE_TRANSLATE_VIEW)) != 0; }

} // namespace

void leave_graphics(App& app) { app.console.leave_graphics(); }

void return_to_graphics(App& app)
{
    app.console.return_to_graphics();
    // A mode switch resets the colour registers.
    render::restore_palette(app.screen, app.video.palette);
}

void object_menu(App& app)
{
    platform::Console& console = app.console;
    static const std::string menu = menu_text();
    console.write(menu.c_str());
    console.write("A) Abort\n");
    console.write("Enter Type number: ");
    const std::optional<std::string> reply = scenefile::read_reply(console, MENU_REPLY_LIMIT);
    if (!reply)
        return;
    const char choice = reply->empty() ? '\0' : (*reply)[0];
    if (choice == 'a' || choice == 'A')
        return;
    const objects::KindDescriptor* row = objects::kind_for_menu_key(choice);
    if (!row) {
        console.write("Failed to create object\n");
        return;
    }
    std::unique_ptr<SceneObject> obj = objects::new_scene_object(row->kind);
    scenefile::ask_object_dialogs(console, *obj);
    if (row->role == objects::SceneRole::Light)
        app.state.light_list.push_front(std::move(obj));
    else
        app.state.current_object = app.state.object_list.push_front(std::move(obj));
}

void edit_object(platform::Console& console, SceneObject& obj)
{
    scenefile::ask_object_dialogs(console, obj);
}

void edit_lights(App& app)
{
    int n = 0;
    for (SceneObject* light = app.state.light_list.head(); light; light = light->next) {
        app.console.printf("Edit light %d\n", n);
        scenefile::ask_object_dialogs(app.console, *light);
        ++n;
    }
}

void create_from_menu(App& app)
{
    leave_graphics(app);
    object_menu(app);
    return_to_graphics(app);
}

void modify_from_menu(App& app)
{
    ProgramState& state = app.state;
    if (in_view_mode(state.edit_mode)) {
        leave_graphics(app);
        app.console.write("Modify viewpoint\n\n");
        edit_object(app.console, *state.viewpoint);
        objects::setup_view(app.view, *state.viewpoint);
        return_to_graphics(app);
        return;
    }
    // An object mode with an empty scene: there is nothing to modify.
    if (!state.current_object)
        return;
    leave_graphics(app);
    app.console.write("Modify object\n\n");
    edit_object(app.console, *state.current_object);
    return_to_graphics(app);
}

void edit_lights_from_menu(App& app)
{
    leave_graphics(app);
    edit_lights(app);
    return_to_graphics(app);
}

} // namespace sw::shell
