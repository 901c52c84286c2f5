// A saved scene reloads to the same scene: every value of every kind passes through the file
// with the digits its format keeps, and the lists come back in reverse order.
#include "scene_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace sw::scenefile {
namespace {

using objects::SceneObject;
using objects::Vector;

class RandomScene {
public:
    explicit RandomScene(unsigned seed) : rng_(seed) {}

    float real()
    {
        // Magnitudes from 1e-6 to 1e6, either sign, and now and then an exact small value.
        if (pick(5) == 0)
            return static_cast<float>(pick(9)) - 4.0f;
        std::uniform_real_distribution<float> exponent(-6.0f, 6.0f);
        const float magnitude = std::pow(10.0f, exponent(rng_));
        return pick(2) ? magnitude : -magnitude;
    }
    Vector vector() { return {real(), real(), real()}; }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    int16_t steps() { return static_cast<int16_t>(std::uniform_int_distribution<int>(-40, 200)(rng_)); }

    std::unique_ptr<SceneObject> object(int kind)
    {
        auto obj = objects::new_scene_object(kind);
        for (Vector* v : {&obj->location, &obj->direction, &obj->up, &obj->right, &obj->scale})
            *v = vector();
        obj->color = {real(), real(), real(), real(), real()};
        if (obj->params) {
            if (pick(6) == 0)
                obj->params.reset();
            else
                *obj->params = {real(), real(), real(), real(), steps(), steps()};
        }
        switch (kind) {
        case objects::OBJ_VIEWPOINT:
            obj->extra = std::make_shared<objects::ViewpointData>(
                objects::ViewpointData{vector(), real(), real(), real()});
            break;
        case objects::OBJ_BEZIER: {
            auto patch = std::make_shared<objects::BezierData>();
            for (Vector& p : patch->control_points)
                p = vector();
            patch->subdivision_epsilon = real();
            obj->extra = patch;
            break;
        }
        case objects::OBJ_TORUS: obj->torus() = {real(), real()}; break;
        case objects::OBJ_COIL: obj->coil() = {real(), real(), real()}; break;
        case objects::OBJ_SQUISHY: obj->squishy() = {real(), real(), real()}; break;
        case objects::OBJ_POLYGON: {
            objects::PolygonData& polygon = obj->polygon();
            polygon.vertex_count = static_cast<int16_t>(pick(40));
            polygon.closed = static_cast<int16_t>(pick(2));
            for (int i = 0; i < polygon.vertex_count; ++i)
                polygon.vertices.push_back(vector());
            break;
        }
        case objects::OBJ_SECTORS: {
            objects::SectorGrid& grid = obj->sectors();
            grid.display_type = static_cast<int16_t>(pick(2));
            grid.sector_length = real();
            for (auto& row : grid.cells)
                for (uint8_t& cell : row)
                    cell = static_cast<uint8_t>(pick(2));
            break;
        }
        default: break;
        }
        return obj;
    }

private:
    std::mt19937 rng_;
};

std::string record_of(const SceneObject& obj)
{
    return test::capture_output([&](std::FILE* f) { ASSERT_TRUE(write_scene_object(obj, f)); });
}

// The value a float has after "%g" and reading back.
float through_g(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return std::strtof(text, nullptr);
}

using SceneRoundTrip = SceneFixture;

// A save walks each list from its tail and a load links each record at the head: the lists come
// back in the order they were saved from (they used to come back reversed).
TEST_F(SceneRoundTrip, SavedSceneReloadsToTheSameValuesInTheSameOrder)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        RandomScene random(seed);
        objects::SceneList saved_objects;
        objects::SceneList saved_lights;
        for (int i = 0; i < 30; ++i) {
            const int kind = objects::OBJ_BEZIER + random.pick(12);
            saved_objects.push_front(random.object(kind));
        }
        for (int i = 0; i < 3; ++i)
            saved_lights.push_front(random.object(objects::OBJ_LIGHT));
        auto saved_viewpoint = random.object(objects::OBJ_VIEWPOINT);
        const std::string text = test::capture_output([&](std::FILE* f) {
            ASSERT_TRUE(write_scene(f, *saved_viewpoint, saved_objects.head(), saved_lights.head()));
        });

        objects.clear();
        lights.clear();
        current = nullptr;
        messages.clear();
        ASSERT_TRUE(load(text)) << seed;

        EXPECT_EQ(record_of(*viewpoint), record_of(*saved_viewpoint)) << seed;
        EXPECT_EQ(viewpoint->viewpoint_data().dist, through_g(saved_viewpoint->viewpoint_data().dist));
        const auto saved = members(saved_objects);
        const auto loaded = members(objects);
        ASSERT_EQ(loaded.size(), saved.size());
        for (size_t i = 0; i < saved.size(); ++i) {
            const SceneObject& original = *saved[i];
            const SceneObject& back = *loaded[i];
            ASSERT_EQ(back.kind, original.kind);
            EXPECT_EQ(record_of(back), record_of(original)) << "seed " << seed << " object " << i;
            EXPECT_EQ(back.location.y, through_g(original.location.y));
            EXPECT_EQ(back.params.has_value(), original.params.has_value());
        }
        EXPECT_EQ(current, loaded.front());
        EXPECT_EQ(current->kind, saved.front()->kind); // the head, the last record of the file
        const auto saved_l = members(saved_lights);
        const auto loaded_l = members(lights);
        ASSERT_EQ(loaded_l.size(), saved_l.size());
        for (size_t i = 0; i < saved_l.size(); ++i)
            EXPECT_EQ(record_of(*loaded_l[i]), record_of(*saved_l[i]));
        // The viewpoint record was applied.
        EXPECT_NE(messages.text().find("New focus: ("), std::string::npos);
        // Saved again, it is the same file, byte for byte.
        const std::string again = test::capture_output(
            [&](std::FILE* f) { ASSERT_TRUE(write_scene(f, *viewpoint, objects.head(), lights.head())); });
        EXPECT_EQ(again, text) << seed;
    }
}

} // namespace
} // namespace sw::scenefile
