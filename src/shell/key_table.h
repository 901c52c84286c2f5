// The key table: every command key with what it does. dispatch_key runs the commands from it,
// the key card (key '?') and --help list the keys from it.
#pragma once

#include "shell/commands.h"

#include <span>
#include <string>

namespace sw::shell {

// The control keys as bytes: Ctrl with the letter in the window, the byte itself headless.
inline constexpr int8_t KEY_CTRL_N = 14;
inline constexpr int8_t KEY_CTRL_O = 15;
inline constexpr int8_t KEY_CTRL_S = 19;
inline constexpr int8_t KEY_CTRL_Y = 25;
inline constexpr int8_t KEY_CTRL_Z = 26;

struct KeyBinding {
    const char* keys;  // the key bytes that run the command
    const char* names; // the keys as the user reads them: "Tab n", "Ctrl+Z"
    const char* help;  // what the command does, at most 31 characters
    CommandResult (*run)(App& app, int8_t key);
    // When the command changes the scene it is one step of the undo history. Commands that
    // keep their own history (open, new) and those that never change the scene leave it off.
    bool undo_step;
};

// In the order the key card and --help show them; the motion keys first.
std::span<const KeyBinding> key_bindings();
// The binding of a key byte; null for a key that does nothing.
const KeyBinding* binding_for(int8_t key);

// The keys as --help lists them: a heading, then one key binding a line.
std::string key_list_text();

// The key card for the text screen: exactly 25 rows of at most 80 characters, the last without
// a line end, so that it fills the screen: the current edit mode, the state of 'A' and 'k',
// every key, the mouse.
std::string key_card_text(const ProgramState& state);

// Key '?' (and F1 in the window): the key card on the text screen until any key.
CommandResult show_key_card(App& app);

// What an undo step made by the key is called: "x (delete the current object)"; a motion key
// names the edit mode it moved in.
std::string step_label(const KeyBinding& binding, int8_t key, const ProgramState& state);

} // namespace sw::shell
