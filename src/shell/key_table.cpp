/*
 * Holds the single table of key bindings that dispatch, the key card, --help and the undo labels
 * all read. Each row pairs the key bytes with the names shown to the user, a help text, a function
 * that runs the command and tells the loop whether to redraw, and whether the run is one undo
 * step. binding_for picks a row by key byte; key_card_text and key_list_text format the rows. The
 * motion row must stay first, because step_label and the key card single it out by its place.
 */
#include "shell/key_table.h"

#include "platform/targa.h"
#include "shell/main_loop.h"
#include "shell/menus.h"
#include "shell/render_commands.h"
#include "shell/scene_commands.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace sw::shell {

namespace {

constexpr CommandResult Redraw = CommandResult::Redraw;
constexpr CommandResult Stay = CommandResult::Stay;

// All the toggles share this helper. Flipping any of them changes what the next redraw shows, so
// each asks for one.
CommandResult flip(bool& toggle)
{
    toggle = !toggle;
    return Redraw;
}

// Answers Stay, so the key loop does not clear the picture the render has drawn.
CommandResult render(App& app)
{
    render_key(app);
    // The hint shows only when there are objects but no lights.
    if (!app.state.object_list.empty() && app.state.light_list.empty())
        app.console.write("No lights: only the ambient light shows. Add one with 'c', then 'L'.\n");
    return Stay;
}

// Each command's own code is elsewhere; the rows say which key runs it and what it asks of the
// key loop afterwards.
constexpr KeyBinding bindings[] = {
    {"udUDrlRLzZfbFB", "u d U D r l R L z Z f b F B", "move in the edit mode (capital: more)",
     [](App& app, int8_t key) {
         // Asks for a redraw even when the key moves nothing, such as in an object mode with no
         // current object.
         motion_command(app, static_cast<char>(key));
         return Redraw;
     },
     true},
    {"pP", "p P", "next, previous edit mode",
     [](App& app, int8_t key) {
         // p steps forward along the ring and P steps back. The answer is Stay because
         // cycle_edit_mode has already drawn the status line.
         cycle_edit_mode(app, key == 'p' ? 1 : -1);
         return Stay;
     },
     false},
    {"\tn", "Tab n", "make the next object current",
     [](App& app, int8_t) {
         next_object(app.state);
         return Redraw;
     },
     false},
    {"x", "x", "delete the current object",
     [](App& app, int8_t) {
         delete_object(app.state, app.state.current_object);
         return Redraw;
     },
     true},
    {"\x1b", "Esc", "put the view back as it started",
     [](App& app, int8_t) {
         reset_view(app);
         return Redraw;
     },
     true},
    {"A", "A", "show all objects / current only", [](App& app, int8_t) { return flip(app.state.show_all); },
     false},
    {"s", "s", "shaded render (A on: data.tga)", [](App& app, int8_t) { return render(app); }, false},
    {"c", "c", "create an object or a light",
     [](App& app, int8_t) {
         create_from_menu(app);
         return Redraw;
     },
     true},
    {"M", "M", "edit the view or current object",
     [](App& app, int8_t) {
         modify_from_menu(app);
         return Redraw;
     },
     true},
    {"m", "m", "edit the lights",
     [](App& app, int8_t) {
         edit_lights_from_menu(app);
         return Redraw;
     },
     true},
    {"i", "i", "add dump.val to the scene",
     [](App& app, int8_t) {
         load_dump_file(app);
         return Redraw;
     },
     true},
    {"I", "I", "add a scene file to the scene", [](App& app, int8_t) { return merge_command(app); }, true},
    {"O", "O", "save the scene file as ...",
     [](App& app, int8_t) {
         prompt_scene_save(app);
         return Redraw;
     },
     false},
    {"o", "o", "write a DKB scene file",
     [](App& app, int8_t) {
         prompt_dkb_export(app);
         return Redraw;
     },
     false},
    {"tT", "t T", "write triangles (T: normals)",
     [](App& app, int8_t key) {
         prompt_triangle_export(app,
                                key == 'T' ? exporter::TriangleForm::Smooth : exporter::TriangleForm::Flat);
         // The triangle prompt stays over the picture, so no redraw is asked for.
         return Stay;
     },
     false},
    {"G", "G", "copy the screen into dump.tga",
     [](App& app, int8_t) {
         platform::dump_screen(app.screen);
         return Stay;
     },
     false},
    {"C", "C", "clear the screen, then redraw",
     [](App& app, int8_t) {
         app.screen.clear_viewport();
         return Redraw;
     },
     false},
    {"k", "k", "status bar on every redraw", [](App& app, int8_t) { return flip(app.state.status_toggle); },
     false},
    {"J", "J", "show the world axes", [](App& app, int8_t) { return flip(app.state.axes_toggle); }, false},
    {"j", "j", "spare toggle (redraws)", [](App& app, int8_t) { return flip(app.state.spare_toggle); },
     false},
    {"?", "?", "this key card (F1 too)", [](App& app, int8_t) { return show_key_card(app); }, false},
    {"\x1a", "Ctrl+Z", "undo", [](App& app, int8_t) { return undo_command(app); }, false},
    {"\x19", "Ctrl+Y", "redo", [](App& app, int8_t) { return redo_command(app); }, false},
    {"\x13", "Ctrl+S", "save the scene file", [](App& app, int8_t) { return save_command(app); }, false},
    {"\x0f", "Ctrl+O", "open a scene file", [](App& app, int8_t) { return open_command(app); }, false},
    {"\x0e", "Ctrl+N", "new, empty scene", [](App& app, int8_t) { return new_command(app); }, false},
    {"qQ", "q Q", "quit", [](App& app, int8_t) { return quit_command(app); }, false},
};

// The status-line text of the mode without its brackets and padding.
std::string mode_name(uint16_t edit_mode)
{
    // mode_text gives a bracketed text padded with spaces. The leading '(' goes, then trailing
    // spaces and the ')' are stripped from the end, so "(Translate the view position)   " becomes
    // "Translate the view position".
    std::string text = mode_text(edit_mode);
    if (!text.empty() && text.front() == '(')
        text.erase(0, 1);
    while (!text.empty() && (text.back() == ' ' || text.back() == ')'))
        text.pop_back();
    return text;
}

} // namespace

std::span<const KeyBinding> key_bindings() { return bindings; }

const KeyBinding* binding_for(int8_t key)
{
    // Zero and negative bytes match no row. For 0, strchr would find the terminating zero of every
    // keys string. Bytes with the high bit set, which run_input turns negative, are never bound.
    if (key <= 0)
        return nullptr;
    for (const KeyBinding& binding : bindings)
        if (std::strchr(binding.keys, key))
            return &binding;
    return nullptr;
}

std::string key_list_text()
{
    std::string text = "Keys (in the picture; upper and lower case are different keys):\n";
    char line[128];
    // Names are padded to 27 columns so that the help texts line up.
    for (const KeyBinding& b : bindings) {
        std::snprintf(line, sizeof line, "  %-27s %s\n", b.names, b.help);
        text += line;
    }
    text += "  In the window: F1 shows the key card; drag with the left button to turn the view,\n"
            "  turn the wheel to move the eye, click near a wireframe to make that object current.\n";
    return text;
}

std::string key_card_text(const ProgramState& state)
{
    std::vector<std::string> rows;
    char line[128];
    rows.push_back("Keys");
    std::snprintf(line, sizeof line, "Edit mode: %s (p, P change it)", mode_name(state.edit_mode).c_str());
    rows.push_back(line);
    std::snprintf(line, sizeof line, "A: %-36sk: %s",
                  state.show_all ? "on, every object shown" : "off, the current object only",
                  state.status_toggle ? "on, status bar on every redraw" : "off, no status bar on redraws");
    rows.push_back(line);
    rows.push_back("");
    const std::span<const KeyBinding> all = bindings;
    // The motion row, with its long list of names, takes a full line of its own before the two
    // columns.
    std::snprintf(line, sizeof line, "%-28s%s", all[0].names, all[0].help);
    rows.push_back(line);
    // The rest in two columns of 40, down the left column first.
    const size_t rest = all.size() - 1;
    const size_t half = (rest + 1) / 2;
    for (size_t r = 0; r < half; ++r) {
        std::string row;
        for (size_t column = 0; column < 2; ++column) {
            const size_t i = 1 + r + column * half;
            if (i >= all.size())
                break;
            // Each cell is 7 + 1 + 31 + 1 = 40 characters when the names fit in 7, so two cells
            // make an 80-column row; the help is cut at 31 characters.
            std::snprintf(line, sizeof line, "%-7s %-31.31s ", all[i].names, all[i].help);
            row += line;
        }
        // Trailing padding is trimmed so that no row ends in spaces.
        while (!row.empty() && row.back() == ' ')
            row.pop_back();
        rows.push_back(row);
    }
    rows.push_back("");
    rows.push_back("Mouse on the picture: drag to turn the view, wheel to move the eye nearer or");
    rows.push_back("farther, click near an object's wireframe to make it the current object.");
    // The content here is 21 rows: 4 heading rows, the motion row, 13 column rows, a blank row and
    // 2 mouse rows. Padding to 24 rows, each with a line end, plus the closing prompt with none,
    // makes the 25 rows.
    while (rows.size() < 24)
        rows.push_back("");
    std::string text;
    for (const std::string& row : rows)
        text += row.substr(0, 80) + "\n";
    text += "Press any key to go back to the picture";
    return text;
}

CommandResult show_key_card(App& app)
{
    leave_graphics(app);
    app.console.write(key_card_text(app.state));
    // The key that ends the card is read and discarded, not dispatched.
    app.console.read_key();
    app.console.write("\n");
    return_to_graphics(app);
    return Stay;
}

std::string step_label(const KeyBinding& binding, int8_t key, const ProgramState& state)
{
    std::string name = binding.names;
    // A row with several keys uses the key pressed when it is printable, so 'U' gives "U (...)". A
    // single-key row, or a control byte such as Tab (9, not above ' '), keeps the row's names,
    // giving "Tab n".
    if (std::strlen(binding.keys) > 1 && key > ' ')
        name = std::string(1, static_cast<char>(key));
    // The row is identified by address, so the motion row must be the first entry. For 'u' in
    // MODE_TRANSLATE_VIEW this gives "u (Translate the view position)".
    if (&binding == &bindings[0])
        return name + " (" + mode_name(state.edit_mode) + ")";
    return name + " (" + binding.help + ")";
}

} // namespace sw::shell
