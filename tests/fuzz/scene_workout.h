// What both fuzz targets do with the scene an input has built: everything that reads the whole
// scene, each under the promise it makes.
#pragma once

#include "shell/program_state.h"

#include <cstdint>

namespace sw::fuzz {

// Grid cells (Bezier pieces, sector cells) above which an input's scene is only saved and read
// back, not drawn, rendered or exported: a scene file may hold step counts up to 32767, and
// drawing such a scene is slow work, not a fault. The budget keeps every input well inside the
// fuzzer's time limit; tests/e2e covers the largest scenes the dialogs can make.
inline constexpr int64_t WORK_BUDGET_CELLS = int64_t{1} << 18;

// Puts the factory's shared viewpoint and Bezier records back as the program starts with them:
// a dialog changes them for every object that shares them, and one input must not leave its
// values to the next.
void reset_shared_records();

// The scene's grid cells as the drawing and the exporters walk them.
int64_t scene_cells(const shell::ProgramState& state);

enum class Workout {
    Full,        // everything below
    DrawAndSave, // no render and no exports
};

// With every object shown: a wireframe redraw, the shaded render of key 's' (into "data.tga"),
// the scene saved as "fuzz_scene.val", read back into a fresh session and saved again (the two
// files must be equal, and the first must read back to as many records as were saved), and the
// DKB and both triangle files written to /dev/null (every write must succeed). False when one of
// these promises did not hold.
bool work_out_scene(shell::App& app, Workout workout);

} // namespace sw::fuzz
