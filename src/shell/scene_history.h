// Undo and redo: the scene as it was before each change, kept whole in memory, and whether the
// scene has changed since it was last saved or opened.
//
// A state is a copy of everything a scene file holds and of what the session shows of it: the
// viewpoint and the view built from it, every object and light in list order, which object is
// current, and the scene file's name. Taking a state back puts exactly those values back, the
// numbers bit for bit and both lists in their order, whatever the scene file's reader and writer
// do with order. Records that objects share (the viewpoint's values, the control net of the
// factory-made Bezier patches) stay shared: their values are kept once per state and written
// back into the same record.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace sw::shell {

struct App;
struct SceneState; // scene_history.cpp
struct SceneStateDeleter {
    void operator()(SceneState* state) const;
};
// One state of the scene, as capture takes it; complete only in scene_history.cpp.
using SceneStatePtr = std::unique_ptr<SceneState, SceneStateDeleter>;

class SceneHistory {
public:
    // Steps kept for undo; the oldest goes first.
    static constexpr size_t STEP_LIMIT = 256;

    SceneHistory();
    ~SceneHistory();
    SceneHistory(const SceneHistory&) = delete;
    SceneHistory& operator=(const SceneHistory&) = delete;

    // The scene as it is, taken before a command that may change it.
    SceneStatePtr capture(const App& app);
    // After the command: when the scene differs from `before`, one undo step named `label`, the
    // redo steps dropped and the scene changed since its last save. True when it differed.
    bool record(const App& app, SceneStatePtr before, std::string label);

    // A change made over several inputs (a drag of the view with the mouse): the scene at its
    // start is kept until end_change records the step.
    void begin_change(const App& app);
    bool changing() const { return pending_ != nullptr; }
    bool end_change(const App& app, std::string label);

    // Takes back the last step (and keeps it for redo) and gives its name; nullopt when there
    // is none. The view is the one the state had; the caller redraws.
    std::optional<std::string> undo(App& app);
    std::optional<std::string> redo(App& app);

    size_t undo_steps() const { return undo_.size(); }
    size_t redo_steps() const { return redo_.size(); }

    // Whether the scene differs from the one last saved, opened or started with.
    bool unsaved() const { return revision_ != saved_revision_; }
    // The scene as it is now is the one in its file.
    void mark_saved() { saved_revision_ = revision_; }

private:
    struct Step {
        SceneStatePtr state;
        std::string label;
        uint64_t revision = 0;
    };

    std::deque<Step> undo_;
    std::deque<Step> redo_;
    SceneStatePtr pending_;
    uint64_t revision_ = 0; // of the scene as it is; each recorded change gets a new one
    uint64_t next_revision_ = 1;
    uint64_t saved_revision_ = 0;
};

} // namespace sw::shell
