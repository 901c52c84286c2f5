// Start-up in its fixed order, the key loop and the redraw rule.
#pragma once

#include "shell/program_state.h"

#include <optional>
#include <string>

namespace sw::shell {

struct StartOptions {
    std::optional<int16_t> mode;           // skips the video-mode menu
    std::optional<std::string> scene_file; // read at start-up when given
};

// Runs a whole session on the app's console; returns the exit status.
int run_session(App& app, const StartOptions& options);

enum class StartResult {
    Started,
    NoVideoMode,  // the input ended at the mode menu
    BadSceneFile, // the start-up scene file has a bad kind line: the program ends with status 1
};

// The steps of start-up after the handlers.
StartResult start_up(App& app, const StartOptions& options);

// Reads keys until a quit key or the end of input.
void key_loop(App& app);

// Builds the initial program state: the viewpoint from the factory with the screen's aspect
// ratio, the view, empty lists.
void set_defaults(App& app);

// Clear, border, axes, status bar, then the current object or every object.
void redraw(App& app);

// The mode bar across the top of the screen.
void draw_status_line(App& app);

// The status-line text of a mode value.
const char* mode_text(uint16_t edit_mode);

} // namespace sw::shell
