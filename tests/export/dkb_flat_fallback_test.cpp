// Smooth triangles whose corner normals, as written, lie on both sides of their face are
// written flat: the ray tracer would drop them and leave a hole.
#include "dkb_fixture.h"

#include "export/dkb_parts.h"

#include <gtest/gtest.h>

#include <regex>

namespace sw::exporter {
namespace {

using objects::Vector;

TEST(DkbFlatFallback, NormalsOnOneSideOfTheFaceAsWritten)
{
    // The face (0,0,0), (1,0,0), (0,1,0): F = (p1 - p2) x (p3 - p2) = (0, 0, 1).
    const Vector p1{0, 0, 0}, p2{1, 0, 0}, p3{0, 1, 0};
    struct Case {
        const char* name;
        Vector n1, n2, n3;
        bool one_side;
    };
    const Case cases[] = {
        {"all along F", {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, true},
        {"all against F", {0.3f, 0, -1}, {0, -0.2f, -1}, {0, 0, -1}, true},
        {"tilted, all above", {0.9f, 0, 0.1f}, {-0.9f, 0.3f, 0.002f}, {0, 0, 1}, true},
        {"one below", {0, 0, 1}, {0, 0, 1}, {0.2f, 0, -0.1f}, false},
        {"one in the face", {0, 0, 1}, {1, 0, 0}, {0, 0, 1}, false},
        // 0.0004 is written as 0.000: as written, the normal lies in the face.
        {"in the face once rounded", {0, 0, 1}, {1, 0, 0.0004f}, {0, 0, 1}, false},
        {"0.0006 is written as 0.001, off the face", {0, 0, 1}, {1, 0, 0.0006f}, {0, 0, 1}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dkb::normals_on_one_side(p1, c.n1, p2, c.n2, p3, c.n3), c.one_side) << c.name;
    // A face of no area, as written, has no side: the triangle stays smooth.
    EXPECT_TRUE(dkb::normals_on_one_side({0, 0, 0}, {0, 0, 1}, {1, 1, 1}, {0, 0, -1}, {2, 2, 2}, {1, 0, 0}));
    EXPECT_TRUE(dkb::normals_on_one_side({0, 0, 0}, {0, 0, 1}, {0.0002f, 0, 0}, {0, 0, -1}, {0, 0.0001f, 0},
                                         {1, 0, 0}));
}

// The triangles of a coil at coarse steps fold over: those are written flat, with the same
// corners in the same order, and every other triangle as before.
TEST(DkbFlatFallback, FoldedTrianglesAreWrittenFlatInTheSameObjectLines)
{
    auto coil = objects::new_scene_object(objects::OBJ_COIL);
    coil->params->u_steps = 3;
    coil->params->v_steps = 3;
    const std::string text = dkb_of(*coil);
    const std::regex smooth(
        R"(OBJECT\n   SMOOTH_TRIANGLE( <[^>]*>){6} END_SMOOTH_TRIANGLE\n   TEXTURE This_Texture END_TEXTURE\nEND_OBJECT\n\n)");
    const std::regex flat(
        R"(OBJECT\n   TRIANGLE( <-?\d+\.\d{3} -?\d+\.\d{3} -?\d+\.\d{3}>){3} END_TRIANGLE\n   TEXTURE This_Texture END_TEXTURE\nEND_OBJECT\n\n)");
    const auto count = [&](const std::regex& r) {
        return std::distance(std::sregex_iterator(text.begin(), text.end(), r), std::sregex_iterator());
    };
    const long flats = count(flat);
    EXPECT_GT(flats, 0);
    EXPECT_EQ(flats + count(smooth), 3 * 3 * 2);
    // What stays smooth has its normals on one side; what went flat does not.
    for (const std::string& line : test::split_lines(text)) {
        const std::vector<float> v = numbers_of(line);
        if (line.rfind("   SMOOTH_TRIANGLE", 0) == 0) {
            ASSERT_EQ(v.size(), 18u);
            EXPECT_TRUE(dkb::normals_on_one_side({v[0], v[1], v[2]}, {v[3], v[4], v[5]}, {v[6], v[7], v[8]},
                                                 {v[9], v[10], v[11]}, {v[12], v[13], v[14]},
                                                 {v[15], v[16], v[17]}))
                << line;
        }
    }
}

} // namespace
} // namespace sw::exporter
