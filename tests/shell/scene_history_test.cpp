// The undo history on a live App: what a state keeps and gives back beyond the scene file's
// text (bits of every number, shared records, the current object, the view), how many steps it
// keeps, and whether the scene counts as saved.
#include "objects/transforms.h"
#include "scenefile/scene_file.h"
#include "shell/app_fixture.h"
#include "shell/commands.h"
#include "shell/key_table.h"
#include "shell/menus.h"
#include "shell/scene_commands.h"
#include "support/scene_builders.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sw::shell {
namespace {

using objects::SceneObject;
using test::add_current_object;
using test::AppFixture;

std::string scene_text(const App& app)
{
    return test::capture_output([&](std::FILE* file) {
        scenefile::write_scene(file, *app.state.viewpoint, app.state.object_list.head(),
                               app.state.light_list.head());
    });
}

int current_index(const App& app)
{
    int i = 0;
    for (const SceneObject* obj = app.state.object_list.head(); obj; obj = obj->next, ++i)
        if (obj == app.state.current_object)
            return i;
    return -1;
}

bool same_bits(const view::Vector& a, const view::Vector& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A scene with factory-made Bezier patches (sharing the factory net), a torus, a light and the
// second object current.
struct HistoryFixture : AppFixture {
    HistoryFixture()
    {
        // Other tests in this program may have edited the factory's net.
        *objects::shared_bezier_data() = objects::BezierData{objects::default_bezier_net(), 0.1f};
        add_current_object(app, objects::OBJ_BEZIER);
        add_current_object(app, objects::OBJ_TORUS)->location = {1, 2, 3};
        add_current_object(app, objects::OBJ_BEZIER);
        add_current_object(app, objects::OBJ_ELLIPSOID);
        app.state.light_list.push_front(objects::new_scene_object(objects::OBJ_LIGHT));
        next_object(app.state); // the Bezier patch second from the head
    }
};

TEST(SceneHistory, UndoGivesBackEveryBitTheListsInOrderAndTheCurrentObject)
{
    HistoryFixture f;
    App& app = f.app;
    const std::string text = scene_text(app);
    ASSERT_EQ(current_index(app), 1);
    const SceneObject* current = app.state.current_object;
    const view::Vector direction = current->direction;
    const view::Matrix view = app.view.transformation.forward;
    // Turns whose sums are not the numbers printed: only bits tell them apart.
    for (char key : std::string("uurrz"))
        dispatch_key(app, key);
    app.state.edit_mode = MODE_ROTATE_VIEW;
    dispatch_key(app, 'R');
    dispatch_key(app, 'x');
    EXPECT_EQ(app.history.undo_steps(), 7u);
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(app.history.undo(app).has_value());
    EXPECT_FALSE(app.history.undo(app).has_value());
    EXPECT_EQ(scene_text(app), text);
    EXPECT_EQ(current_index(app), 1);
    EXPECT_TRUE(same_bits(app.state.current_object->direction, direction));
    EXPECT_EQ(std::memcmp(&view, &app.view.transformation.forward, sizeof view), 0);
    EXPECT_EQ(app.history.redo_steps(), 7u);
}

TEST(SceneHistory, FactoryPatchesShareTheirNetAgainAfterUndo)
{
    HistoryFixture f;
    App& app = f.app;
    SceneObject* head = app.state.object_list.head();
    SceneObject* second_patch = head->next->next->next;
    ASSERT_EQ(second_patch->kind, objects::OBJ_BEZIER);
    const objects::BezierData* net = &second_patch->bezier();
    ASSERT_EQ(net, &head->next->bezier());
    // Editing one patch's net (as its dialog can) changes every factory patch.
    auto before = app.history.capture(app);
    second_patch->bezier().control_points[0] = {9, 9, 9};
    ASSERT_TRUE(app.history.record(app, std::move(before), "edit"));
    dispatch_key(app, 'x'); // the current patch goes
    ASSERT_TRUE(app.history.undo(app));
    ASSERT_TRUE(app.history.undo(app));
    const SceneObject* first = app.state.object_list.head()->next;
    const SceneObject* second = first->next->next;
    EXPECT_EQ(&first->bezier(), &second->bezier()) << "the patches no longer share one net";
    EXPECT_EQ(&first->bezier(), objects::shared_bezier_data().get()) << "not the factory's net";
    EXPECT_EQ(first->bezier().control_points[0].x, -1.5f);
    // A patch made now gets the net as it is after the undo.
    EXPECT_EQ(objects::new_scene_object(objects::OBJ_BEZIER)->bezier().control_points[0].x, -1.5f);
    ASSERT_TRUE(app.history.redo(app));
    EXPECT_EQ(app.state.object_list.head()->next->bezier().control_points[0].x, 9.0f);
}

TEST(SceneHistory, KeepsTheLastStepLimitStepsAndDropsRedoOnANewChange)
{
    HistoryFixture f;
    App& app = f.app;
    // Moves, so that every state differs from every other.
    app.state.edit_mode = MODE_TRANSLATE_OBJECT;
    for (int i = 0; i < 20; ++i)
        dispatch_key(app, 'u');
    const std::string oldest_kept = scene_text(app);
    for (size_t i = 0; i < SceneHistory::STEP_LIMIT; ++i)
        dispatch_key(app, 'u');
    EXPECT_EQ(app.history.undo_steps(), SceneHistory::STEP_LIMIT);
    size_t undone = 0;
    while (app.history.undo(app))
        ++undone;
    EXPECT_EQ(undone, SceneHistory::STEP_LIMIT);
    EXPECT_EQ(scene_text(app), oldest_kept);
    // A new change drops what could be redone.
    dispatch_key(app, 'x');
    EXPECT_EQ(app.history.redo_steps(), 0u);
    EXPECT_FALSE(app.history.redo(app).has_value());
}

TEST(SceneHistory, KeysThatChangeNothingMakeNoStep)
{
    HistoryFixture f;
    App& app = f.app;
    // Turns with no current-object effect, mode keys, toggles, Tab, a modify with every reply empty.
    app.state.edit_mode = MODE_TRANSLATE_OBJECT;
    for (char key : std::string("zZpPAkJj\tn"))
        dispatch_key(app, key);
    f.console.feed("\n\n\n\n\n\n\n\n\n\n");
    app.state.edit_mode = MODE_TRANSLATE_OBJECT;
    dispatch_key(app, 'M');
    EXPECT_EQ(app.history.undo_steps(), 0u);
    EXPECT_FALSE(app.history.unsaved());
}

TEST(SceneHistory, UnsavedUntilSavedAndAgainWhenUndoneBeyondTheSave)
{
    HistoryFixture f;
    App& app = f.app;
    test::TempDir dir;
    EXPECT_FALSE(app.history.unsaved());
    dispatch_key(app, 'u');
    EXPECT_TRUE(app.history.unsaved());
    app.history.undo(app);
    EXPECT_FALSE(app.history.unsaved()) << "back where it started";
    app.history.redo(app);
    EXPECT_TRUE(app.history.unsaved());
    ASSERT_EQ(save_scene_file(app, (dir / "s.val").string()), scenefile::SaveStatus::Saved);
    EXPECT_FALSE(app.history.unsaved());
    EXPECT_EQ(app.scene_name, (dir / "s.val").string());
    app.history.undo(app);
    EXPECT_TRUE(app.history.unsaved()) << "the file holds the state after the step";
    app.history.redo(app);
    EXPECT_FALSE(app.history.unsaved());
}

TEST(SceneHistory, TheInformationLineNamesTheCurrentObjectModeAndFile)
{
    HistoryFixture f;
    App& app = f.app;
    EXPECT_EQ(info_line(app), "Bezier patch, 2 of 4 | Rotate object (origin) | A off | untitled");
    app.scene_name = "scene.val";
    dispatch_key(app, 'A');
    dispatch_key(app, 'p');
    dispatch_key(app, 'x');
    EXPECT_EQ(info_line(app), "Torus, 2 of 3 | Rotate object (centre) | A on | scene.val *");
    AppFixture empty;
    EXPECT_EQ(info_line(empty.app), "No objects | Rotate object (origin) | A off | untitled");
}

TEST(KeyTable, EveryKeyHasOneBindingAndTheCardFitsTheTextScreen)
{
    std::string seen;
    for (const KeyBinding& binding : key_bindings()) {
        for (const char* k = binding.keys; *k; ++k) {
            EXPECT_EQ(seen.find(*k), std::string::npos) << "key " << int(*k) << " bound twice";
            seen += *k;
            EXPECT_EQ(binding_for(static_cast<int8_t>(*k)), &binding);
        }
        // The card's two columns hold 31 characters; the motion keys have a row of their own.
        if (&binding != &key_bindings()[0]) {
            EXPECT_LE(std::strlen(binding.help), 31u) << binding.names;
        }
    }
    for (int8_t key : {int8_t('a'), int8_t('e'), int8_t('0'), int8_t(0), int8_t(-27), int8_t(1)})
        EXPECT_EQ(binding_for(key), nullptr) << int(key);

    ProgramState state;
    state.show_all = true;
    state.status_toggle = false;
    state.edit_mode = MODE_TRANSLATE_VIEW;
    const std::string card = key_card_text(state);
    int rows = 0;
    size_t at = 0;
    while (true) {
        const size_t end = card.find('\n', at);
        const std::string row = card.substr(at, end == std::string::npos ? std::string::npos : end - at);
        EXPECT_LE(row.size(), 80u) << row;
        ++rows;
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    EXPECT_EQ(rows, 25);
    EXPECT_NE(card.back(), '\n');
    for (const KeyBinding& binding : key_bindings())
        EXPECT_NE(card.find(binding.names), std::string::npos) << binding.names;
    EXPECT_NE(card.find("Edit mode: Translate the view position"), std::string::npos) << card;
    EXPECT_NE(card.find("A: on"), std::string::npos);
    EXPECT_NE(card.find("k: off"), std::string::npos);
}

} // namespace
} // namespace sw::shell
