/*
 * Runs a scene an input has built through every check that reads the whole scene. Within the cell
 * budget it redraws with every object shown and, for a full workout, renders with key 's' and
 * writes the DKB and both triangle files to /dev/null. Every scene is then saved, loaded into a
 * fresh mode-0 session, saved again, loaded and saved once more, and the saved files are compared.
 * Each promise that fails prints its reason through broken and makes the result false, but the
 * later checks still run.
 */
#include "fuzz/scene_workout.h"
#include "fuzz/sector_cells.h"

#include "export/dkb_writer.h"
#include "export/triangle_writer.h"
#include "scenefile/scene_file.h"
#include "shell/commands.h"
#include "shell/main_loop.h"
#include "shell/menus.h"
#include "support/test_support.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace sw::fuzz {

namespace {

// Both names are relative, so the files land in the current directory, and each workout overwrites
// them.
constexpr const char* SAVED = "fuzz_scene.val";
constexpr const char* SAVED_AGAIN = "fuzz_scene_again.val";

// Counted in 64 bits so that a sum over many objects with step counts up to 32767 cannot wrap. A
// Bezier patch counts 2^(min(u,8)+min(v,8)) pieces: u=3, v=3 gives 64, and u=20, v=2 gives 2^10 =
// 1024. Every other object counts u·v cells, and an object with no parameter block or a step count
// below 1 counts 0.
int64_t object_cells(const objects::SceneObject& obj)
{
    if (!obj.params || obj.params->u_steps < 1 || obj.params->v_steps < 1)
        return 0;
    const int64_t u = obj.params->u_steps;
    const int64_t v = obj.params->v_steps;
    if (obj.kind == objects::OBJ_BEZIER) // split to at most MAX_BEZIER_DEPTH levels each way
        return int64_t{1} << (std::min<int64_t>(u, 8) + std::min<int64_t>(v, 8));
    return u * v;
}

// Says which promise did not hold, for whoever looks at the failing input.
bool broken(const char* promise)
{
    std::fprintf(stderr, "scenewright fuzz: %s\n", promise);
    return false;
}

int count(const objects::SceneList& list) { return list.size(); }

bool save(const shell::App& app, const char* name)
{
    const shell::ProgramState& state = app.state;
    return scenefile::save_scene(name, *state.viewpoint, state.object_list.head(), state.light_list.head()) ==
           scenefile::SaveStatus::Saved;
}

// A fresh session in mode 0 with the scene file of that name loaded, as at start-up.
struct LoadedSession {
    test::ScriptConsole console;
    shell::App app{console};
    bool loaded = false;

    // start_up runs first so the file loads over the start-up scene. loaded stays false when the
    // file cannot be opened or load_scene returns false.
    explicit LoadedSession(const char* name)
    {
        shell::StartOptions options;
        options.mode = 0;
        shell::start_up(app, options);
        if (std::FILE* file = std::fopen(name, "r")) {
            loaded = shell::load_scene(app, file);
            std::fclose(file);
        }
    }
};

bool same_counts(const shell::ProgramState& a, const shell::ProgramState& b)
{
    return count(a.object_list) == count(b.object_list) && count(a.light_list) == count(b.light_list);
}

// The saved scene read back: as many objects and lights as were saved, and the same file again
// after one load and a save, and after a second load and save.
bool saved_scene_reads_back(const shell::App& app)
{
    if (!save(app, SAVED))
        return broken("the scene could not be saved");
    LoadedSession loaded(SAVED);
    if (!loaded.loaded || !same_counts(loaded.app.state, app.state))
        return broken("the saved scene did not read back whole");
    if (!save(loaded.app, SAVED_AGAIN))
        return broken("the scene read back could not be saved");
    // Skipped when a sector row ends in a carriage-return cell, since that cell comes back as 0
    // and the files may then differ; the counts above are still checked.
    if (!has_carriage_return_cell(app.state.object_list.head()) &&
        test::read_file(SAVED) != test::read_file(SAVED_AGAIN))
        return broken("the scene saved, read back and saved again is not the same file");
    // This second load overwrites SAVED_AGAIN, so the comparison below checks that a further round
    // trip still gives the first file.
    LoadedSession restored(SAVED_AGAIN);
    if (!restored.loaded || !same_counts(restored.app.state, app.state) || !save(restored.app, SAVED_AGAIN))
        return broken("the scene saved again did not read back whole");
    if (!has_carriage_return_cell(app.state.object_list.head()) &&
        test::read_file(SAVED) != test::read_file(SAVED_AGAIN))
        return broken("the scene read back twice and saved again is not the same file");
    return true;
}

bool exports_succeed(const shell::App& app)
{
    const shell::ProgramState& state = app.state;
    bool ok = true;
    std::FILE* sink = std::fopen("/dev/null", "w");
    if (!sink)
        return true; // nowhere to write: nothing to check
    // Writing `call && ok` runs every writer even after an earlier one has failed.
    ok = exporter::write_dkb_scene(sink, *state.viewpoint, state.light_list.head(),
                                   state.object_list.head()) &&
         ok;
    ok = exporter::write_triangle_file(sink, state.object_list.head(), exporter::TriangleForm::Flat) && ok;
    ok = exporter::write_triangle_file(sink, state.object_list.head(), exporter::TriangleForm::Smooth) && ok;
    std::fclose(sink);
    // broken runs only when some write failed, and it returns false.
    return ok || broken("an export to /dev/null reported a failed write");
}

} // namespace

// Assigns through the shared pointers, so objects that already share these records see the factory
// values again; the Bezier net gets epsilon 0.1.
void reset_shared_records()
{
    *objects::shared_viewpoint_data() = objects::ViewpointData{};
    *objects::shared_bezier_data() = objects::BezierData{objects::default_bezier_net(), 0.1f};
}

int64_t scene_cells(const shell::ProgramState& state)
{
    int64_t cells = 0;
    for (const objects::SceneObject* obj = state.object_list.head(); obj; obj = obj->next)
        cells += object_cells(*obj);
    return cells;
}

bool work_out_scene(shell::App& app, Workout workout)
{
    bool ok = true;
    // Over the budget, the redraw, render and exports are skipped, but the save round trip below
    // still runs for every scene.
    if (scene_cells(app.state) <= WORK_BUDGET_CELLS) {
        app.state.show_all = true;
        shell::redraw(app);
        if (workout == Workout::Full) {
            shell::dispatch_key(app, 's');
            ok = exports_succeed(app) && ok;
        }
    }
    ok = saved_scene_reads_back(app) && ok;
    return ok;
}

} // namespace sw::fuzz
