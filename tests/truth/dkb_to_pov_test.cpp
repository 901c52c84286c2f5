// The translator of the test tree: every construct the DKB writer emits comes through, anything
// else is refused by name, and a smooth triangle with a flipped corner normal is refused.
#include "dkb_to_pov.h"

#include "export/dkb_writer.h"
#include "support/scene_builders.h"

#include <gtest/gtest.h>

namespace sw::truth {
namespace {

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// One object of every kind at the factory's values (coarse steps, so that some triangles are
// written flat), the factory viewpoint and a light.
std::string every_kind_dkb()
{
    auto viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);
    objects::SceneList objects;
    objects::SceneList lights;
    for (int kind = objects::OBJ_BEZIER; kind <= objects::OBJ_CONE; ++kind) {
        objects::SceneObject* obj = test::add_object(objects, kind);
        obj->scale = {1.5f, 1.0f, 0.5f};
        obj->location = {1, 2, 3};
        obj->color.alpha = kind == objects::OBJ_ELLIPSOID ? 0.25f : 0.0f;
        if (kind == objects::OBJ_POLYGON)
            obj->polygon() = {2, 0, {{-1, 0, 0}, {1, 0.5f, 0}}};
        if (kind == objects::OBJ_SECTORS)
            obj->sectors().sector_length = 2;
        if (obj->params && kind != objects::OBJ_BEZIER) {
            obj->params->u_steps = 3;
            obj->params->v_steps = 3;
        }
    }
    test::add_object(lights, objects::OBJ_LIGHT);
    return test::capture_output([&](std::FILE* f) {
        EXPECT_TRUE(exporter::write_dkb_scene(f, *viewpoint, lights.head(), objects.head()));
    });
}

TEST(DkbToPov, EveryConstructTheWriterEmitsComesThrough)
{
    const std::string dkb = every_kind_dkb();
    ASSERT_TRUE(has(dkb, "   TRIANGLE <")); // the coarse coil folds
    const PovScene pov = translate_dkb(dkb);
    ASSERT_TRUE(pov.ok) << pov.error;
    EXPECT_GT(pov.smooth_triangles, 0);
    EXPECT_GT(pov.flat_triangles, 0);
    for (const char* construct :
         {"camera { perspective location <0.000000, 0.000000, -10.000000> direction <0.000000, 0.000000, "
          "1.000000> up "
          "<0.000000, 1.000000, 0.000000> right <1.000000, 0.000000, 0.000000> }",
          "quadric { <1.0, 1.0, 1.0>, <0.0, 0.0, 0.0>, <0.0, 0.0, 0.0>, -1.0 }",
          "quartic { <1.0, 0.0, 0.0, 0.0, 2.0,", "sturm\nrotate <0, 0, -90>\n}", "intersection {\nquadric",
          "plane { <0, 0, 1>, 1.000 }", "mesh {\nsmooth_triangle {", "triangle {", "bounded_by {\nsphere {",
          "light_source { <0, 0, 0> color White\nlooks_like { sphere { <0, 0, 0>, 1 }",
          "translate <100.000000, 100.000000, -100.000000>", "scale <1.500000, 1.000000, 0.500000>",
          "rgbf <1.000, 1.000, 1.000, 0.250>", "no_shadow", "texture { This_Texture }"})
        EXPECT_TRUE(has(pov.pov, construct)) << construct;
    // Without the preview's lighting the file's own finish is kept.
    const PovScene own = translate_dkb(dkb, PovOptions{false});
    ASSERT_TRUE(own.ok) << own.error;
    EXPECT_TRUE(has(own.pov, "finish { phong 1.000000 }"));
    EXPECT_TRUE(has(own.pov, "finish { ambient 1.0 diffuse 0.0 }"));
    EXPECT_FALSE(has(own.pov, "no_shadow"));
}

TEST(DkbToPov, AnythingElseIsRefusedByName)
{
    const struct {
        const char* dkb;
        const char* said;
    } cases[] = {
        {"OBJECT\n   BOX <0 0 0> <1 1 1> END_BOX\nEND_OBJECT\n", "line 2: expected a shape, found 'BOX'"},
        {"OBJECT\n   SPHERE <0 0 0> 1 END_SPHERE\n   BLOB\nEND_OBJECT\n",
         "line 3: expected SCALE, ROTATE or TRANSLATE, found 'BLOB'"},
        {"COMPOSITE\nOBJECT\n   SPHERE <0 0 0> 1 END_SPHERE\nEND_OBJECT\nEND_COMPOSITE\n",
         "expected SMOOTH_TRIANGLE or TRIANGLE in a COMPOSITE, found 'SPHERE'"},
        {"OBJECT\n   SPHERE <0 0> 1 END_SPHERE\nEND_OBJECT\n", "expected a number, found '>'"},
        {"{ an open comment\nOBJECT\n", "comment without its closing brace"},
        {"DECLARE Thing\n", "expected OBJECT, COMPOSITE or VIEW_POINT, found 'DECLARE'"},
        {"DECLARE x = 1\n", "line 1: unexpected character '='"},
    };
    for (const auto& c : cases) {
        const PovScene pov = translate_dkb(c.dkb);
        EXPECT_FALSE(pov.ok) << c.dkb;
        EXPECT_TRUE(has(pov.error, c.said)) << pov.error;
        EXPECT_TRUE(pov.pov.empty());
    }
}

// A flipped normal at one corner puts the corner normals on both sides of the face: refused,
// so that such a normal fails the preview-truth test. All three flipped lie on one side again.
TEST(DkbToPov, SmoothTriangleWithAFlippedCornerNormalIsRefused)
{
    const std::string head = "COMPOSITE\nOBJECT\n   SMOOTH_TRIANGLE <0.000 0.000 0.000> <0.000 0.000 ";
    const std::string tail =
        " END_SMOOTH_TRIANGLE\n   TEXTURE This_Texture END_TEXTURE\nEND_OBJECT\n\n"
        "   BOUNDED_BY\n      SPHERE <0.5 0.5 0> 1 END_SPHERE\n   END_BOUND\nEND_COMPOSITE\n";
    auto triangle = [&](const char* n1, const char* n2, const char* n3) {
        return head + n1 + "> <1.000 0.000 0.000> <0.100 0.000 " + n2 +
               "> <0.000 1.000 0.000> <0.000 0.200 " + n3 + ">" + tail;
    };
    EXPECT_TRUE(translate_dkb(triangle("1.000", "1.000", "1.000")).ok);
    EXPECT_TRUE(translate_dkb(triangle("-1.000", "-1.000", "-1.000")).ok);
    const PovScene flipped = translate_dkb(triangle("1.000", "-1.000", "1.000"));
    EXPECT_FALSE(flipped.ok);
    EXPECT_TRUE(
        has(flipped.error, "line 3: smooth triangle whose corner normals lie on both sides of its face"))
        << flipped.error;
    EXPECT_FALSE(translate_dkb(triangle("1.000", "0.000", "1.000")).ok); // in the face: no side
}

} // namespace
} // namespace sw::truth
