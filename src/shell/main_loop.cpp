/*
 * Runs a session. start_up picks a video mode, sets up the screen, builds the default state and
 * loads an optional scene file; key_loop then reads input events until a quit or the end of input.
 * Each event goes through run_input to a key binding, the quit command or the pointer commands.
 * When the command answers Redraw, redraw rebuilds the whole picture from ProgramState's toggles
 * and object list. After every event the session is published and the screen presented.
 */
#include "shell/main_loop.h"

#include "objects/transforms.h"
#include "platform/signals.h"
#include "shell/commands.h"
#include "shell/menus.h"
#include "shell/mode_menu.h"
#include "shell/pointer_commands.h"
#include "shell/render_commands.h"
#include "shell/scene_commands.h"
#include "view/projection.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sw::shell {

const char* mode_text(uint16_t edit_mode)
{
    // The bits are tested in the same order as in motion_command, so the text names the mode the
    // motion keys act in.
    if (edit_mode & MODE_ROTATE_VIEW)
        return "(Rotate view position, keeping the focal point) ";
    if (edit_mode & MODE_ROTATE_OBJECT_ORIGIN)
        return "(Rotate the current object about the origin)    ";
    if (edit_mode & MODE_ROTATE_OBJECT_CENTER)
        return "(Rotate the current object about its own center)";
    if (edit_mode & MODE_TRANSLATE_VIEW)
        return "(Translate the view position)                   ";
    if (edit_mode & MODE_TRANSLATE_OBJECT)
        return "(Translate the current object position)         ";
    return "(unknown option)           ";
}

void draw_status_line(App& app)
{
    platform::Screen& screen = app.screen;
    const auto& geometry = app.screen.geometry();
    screen.set_fill_style(platform::FillStyle::Solid, 16);
    // The bar runs from y 0 to 20 across the full screen width and is filled before the text is
    // written, so it covers the previous mode's text.
    const platform::Point bar[4] = {
        {0, 0}, {geometry.screen_width - 1, 0}, {geometry.screen_width - 1, 20}, {0, 20}};
    screen.fill_poly(bar);
    char text[80];
    // snprintf copies at most 79 characters of the mode text into the buffer.
    std::snprintf(text, sizeof text, "%s", mode_text(app.state.edit_mode));
    screen.set_color(10);
    screen.out_text_xy(2, 0, text);
}

namespace {

void draw_border(App& app)
{
    const auto& v = app.screen.geometry().viewport;
    view::draw_rectangle(app.screen, static_cast<int16_t>(v.left), static_cast<int16_t>(v.top),
                         static_cast<int16_t>(v.right), static_cast<int16_t>(v.bottom), 1);
}

void draw_object(App& app, const objects::SceneObject& obj, const objects::Color& pen)
{
    // Kinds whose ops have no draw function are skipped, not treated as an error.
    if (!obj.ops->draw)
        return;
    objects::DrawContext ctx = app.draw_context();
    obj.ops->draw(obj, pen, ctx);
}

void draw_current_object(App& app)
{
    if (app.state.current_object)
        draw_object(app, *app.state.current_object, current_pen);
}

} // namespace

void redraw(App& app)
{
    ProgramState& state = app.state;
    // Clearing first means each redraw starts from an empty viewport; the toggles then decide
    // which overlays come back.
    app.screen.clear_viewport();
    draw_border(app);
    if (state.axes_toggle)
        draw_axes(app);
    if (state.status_toggle)
        draw_status_line(app);
    // With no objects, the border, the axes and the status bar are all that is drawn.
    if (state.object_list.empty())
        return;
    if (state.show_all) {
        // The current object is drawn with current_pen and every other object with other_pen, so
        // the current one stands out.
        for (const objects::SceneObject* obj = state.object_list.head(); obj; obj = obj->next)
            draw_object(app, *obj, obj == state.current_object ? current_pen : other_pen);
    } else {
        draw_current_object(app);
    }
}

void set_defaults(App& app)
{
    ProgramState& state = app.state;
    state.spare_toggle = false;
    state.viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);
    const auto& geometry = app.screen.geometry();
    // The aspect ratio is the screen's width over its height in pixels; 640 by 480 gives about
    // 1.333.
    state.viewpoint->viewpoint_data().aspect_ratio =
        static_cast<float>(geometry.screen_width) / static_cast<float>(geometry.screen_height);
    app.view.screen_width = geometry.screen_width;
    app.view.screen_height = geometry.screen_height;
    objects::setup_view(app.view, *state.viewpoint);
    // The current object is reset together with the lists, so it does not point into a cleared
    // list.
    state.light_list.clear();
    state.object_list.clear();
    state.current_object = nullptr;
}

StartResult start_up(App& app, const StartOptions& options)
{
    std::optional<int16_t> mode = options.mode;
    if (!mode)
        mode = choose_video_mode(app.console);
    if (!mode)
        return StartResult::NoVideoMode;
    // Video is set up before set_defaults, which reads the screen geometry for the aspect ratio
    // and the view size.
    app.video = render::init_video(app.screen, *mode);
    prepare_render(app, app.screen.width(), app.screen.height());
    // A shaded render shows in its 24-bit colours where the console can show them.
    app.screen.keep_true_color(app.console.shows_true_color());
    app.console.return_to_graphics();
    set_defaults(app);
    app.screen.clear_viewport();
    if (options.scene_file) {
        // The scene's file name even when the file can't be opened: Ctrl+S makes it.
        app.scene_name = *options.scene_file;
        if (std::FILE* file = std::fopen(options.scene_file->c_str(), "r")) {
            const bool loaded = load_scene(app, file);
            std::fclose(file);
            if (!loaded)
                return StartResult::BadSceneFile;
        } else {
            app.console.printf("Cannot open scene file '%s' (%s): starting with an empty scene\n",
                               options.scene_file->c_str(), std::strerror(errno));
        }
        // load_scene leaves the view as it was, so the view is rebuilt here from the viewpoint the
        // file may have replaced.
        objects::setup_view(app.view, *app.state.viewpoint);
    }
    // The first picture is the border, the status line and the current object only, whatever the
    // toggles say.
    draw_border(app);
    draw_status_line(app);
    draw_current_object(app);
    return StartResult::Started;
}

namespace {

CommandResult run_input(App& app, const platform::InputEvent& event)
{
    using Type = platform::InputEvent::Type;
    if (event.type != Type::Drag && event.type != Type::DragEnd)
        finish_drag(app); // a drag whose release never came ends before anything else runs
    switch (event.type) {
    case Type::Key: {
        // The low 8 bits as a signed character: bytes with the high bit set are negative.
        const auto c = static_cast<int8_t>(static_cast<uint8_t>(event.key & 0xff));
        return dispatch_key(app, c);
    }
    // F1 arrives as Help and runs the '?' binding, so it shows the same key card.
    case Type::Help: return dispatch_key(app, '?');
    // Closing the window quits as the q key does.
    case Type::Close: return quit_command(app);
    default: return pointer_command(app, event);
    }
}

} // namespace

void key_loop(App& app)
{
    publish_session(app);
    // The screen is presented once before the first read, so the start-up picture shows.
    app.console.present(app.screen);
    while (!app.quit) {
        const std::optional<platform::InputEvent> event = app.console.read_input();
        if (!event) {
            app.quit = true; // the end of input ends the session as the quit keys do
            break;
        }
        // Commands that answer Stay leave the screen as they drew it; only Redraw rebuilds it.
        if (run_input(app, *event) == CommandResult::Redraw)
            redraw(app);
        // The session is published and the screen presented after every event, whether or not a
        // redraw happened.
        publish_session(app);
        app.console.present(app.screen);
    }
}

int run_session(App& app, const StartOptions& options)
{
    // The handlers are installed before start-up touches the console or the screen.
    platform::install_handlers();
    switch (start_up(app, options)) {
    case StartResult::Started: break;
    case StartResult::NoVideoMode:
        app.console.write("\nNo video mode chosen: the input ended at the mode menu.\n");
        return 1;
    case StartResult::BadSceneFile: return 1; // after the reader's "Bad object type" line
    }
    key_loop(app);
    return 0;
}

} // namespace sw::shell
