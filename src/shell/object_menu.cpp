// The creation menu and the editing commands; every one of them runs on the text screen.
#include "objects/transforms.h"
#include "render/video.h"
#include "scenefile/dialog_input.h"
#include "scenefile/dialogs.h"
#include "shell/menus.h"

namespace sw::shell {

using objects::SceneObject;

namespace {

// The kind a menu reply's first character makes; -1 for a character the menu doesn't offer.
// No choice makes a viewpoint or a sector grid.
int menu_kind(char choice)
{
    switch (choice) {
    case '1':
        return objects::OBJ_BEZIER;
    case '2':
        return objects::OBJ_ELLIPSOID;
    case '3':
        return objects::OBJ_HYPERBOLOID;
    case '4':
        return objects::OBJ_PARABOLOID;
    case '5':
        return objects::OBJ_PLANE;
    case '6':
        return objects::OBJ_TORUS;
    case '7':
        return objects::OBJ_COIL;
    case '8':
        return objects::OBJ_HYPERBOLIC_PARABOLOID;
    case '9':
        return objects::OBJ_POLYGON;
    case '0':
        return objects::OBJ_SQUISHY;
    case 'C':
    case 'c':
        return objects::OBJ_CONE;
    case 'L':
    case 'l':
        return objects::OBJ_LIGHT;
    default:
        return -1;
    }
}

bool in_view_mode(uint16_t edit_mode)
{
    return (edit_mode & (MODE_ROTATE_VIEW | MODE_TRANSLATE_VIEW)) != 0;
}

} // namespace

void leave_graphics(App& app)
{
    app.console.leave_graphics();
}

void return_to_graphics(App& app)
{
    app.console.return_to_graphics();
    // A mode switch resets the colour registers.
    render::restore_palette(app.screen, app.video.palette);
}

void object_menu(App& app)
{
    platform::Console& console = app.console;
    console.write("1) Bezier      2) Ellipse  3) Hyperboloid\n");
    console.write("4) Paraboloid  5) Plane    6) Torus\n");
    console.write("7) Coil        8) Hyperbolic Paraboloid\n");
    console.write("9) Polygon     0) Squishy  L) \n");
    console.write("C) Cone\n");
    console.write("A) Abort\n");
    console.write("Enter Type number: ");
    const std::optional<std::string> reply = scenefile::read_reply(console, MENU_REPLY_LIMIT);
    if (!reply)
        return;
    const char choice = reply->empty() ? '\0' : (*reply)[0];
    if (choice == 'a' || choice == 'A')
        return;
    const int kind = menu_kind(choice);
    if (kind < 0) {
        console.write("Failed to create object\n");
        return;
    }
    std::unique_ptr<SceneObject> obj = objects::new_scene_object(kind);
    if (kind == objects::OBJ_LIGHT) {
        scenefile::ask_light_origin(console, *obj);
        app.state.light_list.push_front(std::move(obj));
        return;
    }
    scenefile::ask_object_placement(console, *obj);
    scenefile::ask_surface_range(console, *obj);
    scenefile::ask_kind_values(console, *obj);
    scenefile::ask_colors(console, *obj);
    app.state.current_object = app.state.object_list.push_front(std::move(obj));
}

void edit_object(platform::Console& console, SceneObject& obj)
{
    scenefile::ask_object_placement(console, obj);
    scenefile::ask_surface_range(console, obj);
    scenefile::ask_kind_values(console, obj);
    if (obj.kind != objects::OBJ_VIEWPOINT)
        scenefile::ask_colors(console, obj);
}

void edit_lights(App& app)
{
    int n = 0;
    for (SceneObject* light = app.state.light_list.head(); light; light = light->next) {
        app.console.printf("Edit light %d\n", n);
        scenefile::ask_light_origin(app.console, *light);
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
