// The kinds written as ray-tracer primitives: their blocks byte for byte, and the conditions
// on the transform lines.
#include "dkb_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sw::exporter {
namespace {

// The texture tail of the ellipsoid, plane and torus blocks, whose PHONG value is written with six
// decimals; white at full phong is the factory colour these tests leave untouched.
constexpr const char* plain_texture_six = "   TEXTURE\n"
                                          "      COLOR RED 1.000 GREEN 1.000 BLUE 1.000\n"
                                          "      PHONG 1.000000\n"
                                          "   END_TEXTURE\n"
                                          "END_OBJECT\n\n";
// The same tail as the paraboloid and cone write it, with PHONG at three decimals; only that line
// differs from plain_texture_six.
constexpr const char* plain_texture_three = "   TEXTURE\n"
                                            "      COLOR RED 1.000 GREEN 1.000 BLUE 1.000\n"
                                            "      PHONG 1.000\n"
                                            "   END_TEXTURE\n"
                                            "END_OBJECT\n\n";

// The reference angles of an unturned frame may come out as -0, which prints as "-0.000"; the
// sign of a zero angle is the view maths' business, not the writer's.
std::string zero_angles_unsigned(std::string text)
{
    // After an erase, at already points at the remaining "0.000", so the next find resumes there
    // without skipping a match; a match that is kept is stepped past with ++at. For example "
    // ROTATE <-0.000 0 0>" becomes "   ROTATE <0.000 0 0>".
    for (size_t at = text.find("-0.000"); at != std::string::npos; at = text.find("-0.000", at)) {
        // On the first line rfind returns npos, and npos + 1 wraps to 0, which is the start of
        // that line.
        const size_t line_start = text.rfind('\n', at) + 1;
        // The character after the six matched ones decides whether "-0.000" is the whole number:
        // "-0.0005" is followed by '5' and keeps its sign. A match at the very end reads the
        // string's terminating null and is kept.
        const char after = text[at + 6];
        // Only the first nine characters of the line are compared, so signs in SCALE, TRANSLATE or
        // texture lines are never touched.
        if (text.compare(line_start, 9, "   ROTATE") == 0 && (after == ' ' || after == '>'))
            text.erase(at, 1);
        else
            ++at;
    }
    return text;
}

// An unrotated ellipsoid at the origin writes no ROTATE and no TRANSLATE line, yet its unit SCALE
// line is always written.
TEST(DkbPrimitives, EllipsoidBlock)
{
    auto obj = unrotated(objects::OBJ_ELLIPSOID);
    EXPECT_EQ(dkb_of(*obj), std::string("{ Define an Ellipsoid. }\n"
                                        "OBJECT\n"
                                        "   QUADRIC <1.0 1.0 1.0>\n"
                                        "           <0.0 0.0 0.0>\n"
                                        "           <0.0 0.0 0.0>\n"
                                        "           -1.0\n"
                                        "   END_QUADRIC\n"
                                        "   SCALE <1.000000 1.000000 1.000000>\n") +
                                plain_texture_six);
}

// The factory frame is used here: its direction, along world y, becomes the plane's normal <0 1
// 0>, and no rotate line is written for a plane.
TEST(DkbPrimitives, PlaneBlockTakesDirectionAsItsNormal)
{
    auto obj = objects::new_scene_object(objects::OBJ_PLANE);
    EXPECT_EQ(dkb_of(*obj), std::string("{ Define a plane. }\n"
                                        "OBJECT\n"
                                        "   PLANE <0.000000 1.000000 0.000000> 0 END_PLANE\n"
                                        "   SCALE <1.000000 1.000000 1.000000>\n") +
                                plain_texture_six);
}

// The quartic holds the radii R = 0.7, r = 0.3 directly: -2(R² + r²) = -2(0.58) = -1.16, 2(R² -
// r²) = 0.8 and (R² - r²)² = 0.16. The bounding quadric is a sphere of radius R + r + 0.1 = 1.1,
// written as -1.21. At unit scale and at the origin no SCALE or TRANSLATE line appears.
TEST(DkbPrimitives, TorusBlockWithItsQuarticCoefficients)
{
    auto obj = unrotated(objects::OBJ_TORUS);
    EXPECT_EQ(dkb_of(*obj), std::string("{ Define a torus with major radius 0.70, minor radius 0.30. }\n"
                                        "OBJECT\n"
                                        "   QUARTIC\n"
                                        "      < 1.0 0.0 0.0 0.0 2.0\n"
                                        "        0.0 0.0 2.0 0.0 -1.1600\n"
                                        "        0.0 0.0 0.0 0.0 0.0\n"
                                        "        0.0 0.0 0.0 0.0 0.0\n"
                                        "        1.0 0.0 0.0 2.0 0.0\n"
                                        "        0.8000 0.0 0.0 0.0 0.0\n"
                                        "        1.0 0.0 -1.1600 0.0 0.1600>\n"
                                        "      ROTATE <0 0 -90>\n"
                                        "   END_QUARTIC\n"
                                        "   BOUNDED_BY QUADRIC \n"
                                        "           <1.0 1.0 1.0>\n"
                                        "           <0.0 0.0 0.0>\n"
                                        "           <0.0 0.0 0.0>\n"
                                        "           -1.210000\n"
                                        "      END_QUADRIC\n"
                                        "   END_BOUND\n") +
                                plain_texture_six);
}

TEST(DkbPrimitives, TorusOfOtherRadii)
{
    auto obj = unrotated(objects::OBJ_TORUS);
    // The first member is the minor radius and the second the major one, as the written header
    // line confirms.
    obj->torus() = {0.5f, 2.0f}; // R = 2, r = 0.5
    const std::string text = dkb_of(*obj);
    EXPECT_NE(text.find("{ Define a torus with major radius 2.00, minor radius 0.50. }\n"),
              std::string::npos);
    EXPECT_NE(text.find("        0.0 0.0 2.0 0.0 -8.5000\n"), std::string::npos);      // -2(4 + 0.25)
    EXPECT_NE(text.find("        7.5000 0.0 0.0 0.0 0.0\n"), std::string::npos);       // 2(4 - 0.25)
    EXPECT_NE(text.find("        1.0 0.0 -8.5000 0.0 14.0625>\n"), std::string::npos); // 3.75^2
    EXPECT_NE(text.find("           -6.759999\n"), std::string::npos); // (2.5 + 0.1)^2 in floats
}

// The hyperboloid always writes SCALE and TRANSLATE, both with three decimals, and cuts the
// quadric with two planes whose offsets follow the parameter range.
TEST(DkbPrimitives, HyperboloidBlockCutsAtItsParameterRange)
{
    auto obj = unrotated(objects::OBJ_HYPERBOLOID);
    EXPECT_EQ(dkb_of(*obj), std::string("{ Define a hyperboloid of 1 sheet. }\n"
                                        "OBJECT\n"
                                        "   INTERSECTION\n"
                                        "      QUADRIC <1.0  1.0 -1.0>\n"
                                        "              <0.0  0.0  0.0>\n"
                                        "              <0.0  0.0  0.0>\n"
                                        "              -1.0\n"
                                        "      END_QUADRIC\n"
                                        "      PLANE <0 0  1> 1.000 END_PLANE\n"
                                        "      PLANE <0 0 -1> 1.000 END_PLANE\n"
                                        "   END_INTERSECTION\n"
                                        "   SCALE <1.000 1.000 1.000>\n"
                                        "   TRANSLATE <0.000 0.000 0.000>\n") +
                                plain_texture_six);
    // Moving the range moves each plane; the offsets are sinh values, written with three decimals.
    obj->params->u_min = 0.25f;
    obj->params->u_max = 0.875f;
    const std::string text = dkb_of(*obj);
    EXPECT_NE(text.find("      PLANE <0 0  1> 0.710 END_PLANE\n"), std::string::npos); // |sinh(-0.661)|
    EXPECT_NE(text.find("      PLANE <0 0 -1> 0.455 END_PLANE\n"), std::string::npos); // sinh(0.441)
}

// With v_max = 1.5 the cap plane lies at 1.5² = 2.25. The paraboloid writes both rotate lines even
// for an unturned frame, so zero_angles_unsigned is needed for a byte-for-byte match.
TEST(DkbPrimitives, ParaboloidAlwaysHasBothRotateLines)
{
    auto obj = unrotated(objects::OBJ_PARABOLOID);
    obj->params->v_max = 1.5f;
    EXPECT_EQ(zero_angles_unsigned(dkb_of(*obj)), std::string("{ Define a paraboloid. }\n"
                                                              "OBJECT\n"
                                                              "   INTERSECTION\n"
                                                              "      QUADRIC <1.0  1.0  0.0>\n"
                                                              "              <0.0  0.0  0.0>\n"
                                                              "              <0.0  0.0 -1.0>\n"
                                                              "              0.0\n"
                                                              "      END_QUADRIC\n"
                                                              "      PLANE <0 0  1> 2.250000 END_PLANE\n"
                                                              "   END_INTERSECTION\n"
                                                              "   SCALE <1.000 1.000 1.000>\n"
                                                              "   ROTATE <0 0 0.000>\n"
                                                              "   ROTATE <0.000 0.000 0>\n"
                                                              "   TRANSLATE <0.000 0.000 0.000>\n") +
                                                      plain_texture_three);
}

// The cone is the quadric cut between z = 0 and z = 1, and like the paraboloid it keeps both
// rotate lines when unturned.
TEST(DkbPrimitives, ConeBlock)
{
    auto obj = unrotated(objects::OBJ_CONE);
    EXPECT_EQ(zero_angles_unsigned(dkb_of(*obj)), std::string("{ Define a (half) cone. }\n"
                                                              "OBJECT\n"
                                                              "   INTERSECTION\n"
                                                              "      QUADRIC <1.0  1.0 -1.0>\n"
                                                              "              <0.0  0.0  0.0>\n"
                                                              "              <0.0  0.0  0.0>\n"
                                                              "              0.0\n"
                                                              "      END_QUADRIC\n"
                                                              "      PLANE <0 0 -1> 0 END_PLANE\n"
                                                              "      PLANE <0 0  1> 1.000000 END_PLANE\n"
                                                              "   END_INTERSECTION\n"
                                                              "   SCALE <1.000 1.000 1.000>\n"
                                                              "   ROTATE <0 0 0.000>\n"
                                                              "   ROTATE <0.000 0.000 0>\n"
                                                              "   TRANSLATE <0.000 0.000 0.000>\n") +
                                                      plain_texture_three);
}

// Plane, torus and ellipsoid drop TRANSLATE for a location this near the origin and write six
// decimals otherwise; the intersection kinds always write it with three decimals, so 0.0002 prints
// as 0.000.
TEST(DkbPrimitives, TranslateLineConditionsByKind)
{
    struct Case {
        int kind;
        const char* near_origin; // the translate line for location (0, 0, 0.00005), or ""
        const char* moved;       // the translate line for location (1.5, -2, 0.0002)
    };
    const Case cases[] = {
        {objects::OBJ_PLANE, "", "   TRANSLATE <1.500000 -2.000000 0.000200>\n"},
        {objects::OBJ_TORUS, "", "   TRANSLATE <1.500000 -2.000000 0.000200>\n"},
        {objects::OBJ_ELLIPSOID, "", "   TRANSLATE <1.500000 -2.000000 0.000200>\n"},
        {objects::OBJ_HYPERBOLOID, "   TRANSLATE <0.000 0.000 0.000>\n",
         "   TRANSLATE <1.500 -2.000 0.000>\n"},
        {objects::OBJ_PARABOLOID, "   TRANSLATE <0.000 0.000 0.000>\n",
         "   TRANSLATE <1.500 -2.000 0.000>\n"},
        {objects::OBJ_CONE, "   TRANSLATE <0.000 0.000 0.000>\n", "   TRANSLATE <1.500 -2.000 0.000>\n"},
    };
    for (const Case& c : cases) {
        auto obj = unrotated(c.kind);
        obj->location = {0, 0, 0.00005f};
        const auto near = lines_starting(dkb_of(*obj), "   TRANSLATE");
        // An empty expectation marks the kinds that omit the line near the origin.
        if (*c.near_origin) {
            ASSERT_EQ(near.size(), 1u) << c.kind;
            EXPECT_EQ(near[0] + "\n", c.near_origin);
        } else {
            EXPECT_TRUE(near.empty()) << c.kind;
        }
        obj->location = {1.5f, -2.0f, 0.0002f};
        const auto moved = lines_starting(dkb_of(*obj), "   TRANSLATE");
        ASSERT_EQ(moved.size(), 1u) << c.kind;
        EXPECT_EQ(moved[0] + "\n", c.moved);
    }
}

// The torus is left out here because it writes a SCALE line only when scaled;
// TorusScaleLineOnlyWhenScaled covers it.
TEST(DkbPrimitives, ScaleLinesByKind)
{
    const std::pair<int, const char*> cases[] = {
        {objects::OBJ_PLANE, "   SCALE <2.000000 0.500000 3.250000>"},
        {objects::OBJ_ELLIPSOID, "   SCALE <2.000000 0.500000 3.250000>"},
        {objects::OBJ_HYPERBOLOID, "   SCALE <2.000 0.500 3.250>"},
        {objects::OBJ_PARABOLOID, "   SCALE <2.000 0.500 3.250>"},
        {objects::OBJ_CONE, "   SCALE <2.000 0.500 3.250>"},
    };
    for (const auto& [kind, line] : cases) {
        auto obj = unrotated(kind);
        obj->scale = {2.0f, 0.5f, 3.25f};
        EXPECT_EQ(lines_starting(dkb_of(*obj), "   SCALE"), std::vector<std::string>{line}) << kind;
    }
}

// The torus writes its scale only when it is not 1 (within 0.0001), on the line before its
// rotate lines: its quartic holds the radii at unit scale.
TEST(DkbPrimitives, TorusScaleLineOnlyWhenScaled)
{
    struct Case {
        objects::Vector scale;
        const char* line; // "" when none is written
    };
    // 1.00005 and 0.99995 fall within 0.0001 of 1 and write nothing; 1.0002 and a mirroring -1 do
    // write a line.
    const Case cases[] = {
        {{1, 1, 1}, ""},
        {{1.00005f, 0.99995f, 1}, ""},
        {{2, 2, 2}, "   SCALE <2.000000 2.000000 2.000000>"},
        {{2.0f, 0.5f, 3.25f}, "   SCALE <2.000000 0.500000 3.250000>"},
        {{1, 1, 1.0002f}, "   SCALE <1.000000 1.000000 1.000200>"},
        {{1, -1, 1}, "   SCALE <1.000000 -1.000000 1.000000>"},
    };
    for (const Case& c : cases) {
        // The factory frame is turned, so rotate lines follow END_BOUND and give the SCALE line a
        // fixed neighbour to check.
        auto torus = objects::new_scene_object(objects::OBJ_TORUS); // the factory frame: two rotate lines
        torus->scale = c.scale;
        const std::vector<std::string> lines = test::split_lines(dkb_of(*torus));
        // The SCALE line, when written, sits right after END_BOUND; without it, the first rotate
        // line (about z) comes there instead.
        const auto end_bound = std::find(lines.begin(), lines.end(), "   END_BOUND");
        ASSERT_NE(end_bound, lines.end());
        if (*c.line == '\0') {
            EXPECT_TRUE(lines_starting(dkb_of(*torus), "   SCALE").empty()) << c.scale.z;
            EXPECT_EQ(end_bound[1].rfind("   ROTATE <0 0 ", 0), 0u);
        } else {
            EXPECT_EQ(lines_starting(dkb_of(*torus), "   SCALE"), std::vector<std::string>{c.line});
            EXPECT_EQ(end_bound[1], c.line);
            EXPECT_EQ(end_bound[2].rfind("   ROTATE <0 0 ", 0), 0u);
        }
    }
    // A unit torus is written as it always was, byte for byte.
    auto unit = unrotated(objects::OBJ_TORUS);
    unit->location = {1, 2, 3};
    auto scaled = unrotated(objects::OBJ_TORUS);
    scaled->location = {1, 2, 3};
    scaled->scale = {2, 2, 2};
    // An unrotated torus has no rotate lines, so at location (1, 2, 3) the SCALE line must sit
    // directly before TRANSLATE; the rest of the file must be unchanged.
    std::string expected = dkb_of(*unit);
    expected.insert(expected.find("   TRANSLATE"), "   SCALE <2.000000 2.000000 2.000000>\n");
    EXPECT_EQ(dkb_of(*scaled), expected);
}

// The factory frame yields a z rotation of ±180 degrees, whose sign is left open by using fabs,
// followed by an x rotation of -90 degrees.
TEST(DkbPrimitives, RotateLinesFollowTheFrame)
{
    // The factory frame (direction along world y, up along world z) turns about z and x.
    for (int kind : {objects::OBJ_ELLIPSOID, objects::OBJ_TORUS, objects::OBJ_HYPERBOLOID,
                     objects::OBJ_PARABOLOID, objects::OBJ_CONE}) {
        auto obj = objects::new_scene_object(kind);
        const auto rotates = lines_starting(dkb_of(*obj), "   ROTATE");
        ASSERT_EQ(rotates.size(), 2u) << kind;
        EXPECT_EQ(rotates[0].rfind("   ROTATE <0 0 ", 0), 0u);
        EXPECT_NEAR(std::fabs(numbers_of(rotates[0]).at(2)), 180.0f, 0.001f) << kind;
        EXPECT_NEAR(numbers_of(rotates[1]).at(0), -90.0f, 0.001f) << kind;
        EXPECT_NEAR(numbers_of(rotates[1]).at(1), 0.0f, 0.001f) << kind;
    }
    // A frame turned 30 degrees about z alone keeps only the first line where the kind allows.
    const float s = std::sin(0.5235988f);
    const float c = std::cos(0.5235988f);
    // The frame keeps direction (0, 0, 1) and turns up and right by 30 degrees about z: up =
    // (-sin, cos, 0), right = (cos, sin, 0). The second check only rules out a rotate line opening
    // with a negative angle.
    for (int kind : {objects::OBJ_ELLIPSOID, objects::OBJ_TORUS, objects::OBJ_HYPERBOLOID}) {
        auto obj = unrotated(kind);
        obj->up = {-s, c, 0};
        obj->right = {c, s, 0};
        const auto rotates = lines_starting(dkb_of(*obj), "   ROTATE <0 0 ");
        ASSERT_EQ(rotates.size(), 1u) << kind;
        EXPECT_NEAR(numbers_of(rotates[0]).at(2), 30.0f, 0.001f) << kind;
        EXPECT_TRUE(lines_starting(dkb_of(*obj), "   ROTATE <-").empty());
    }
    // Only up is turned here, with right left at (1, 0, 0); the paraboloid still writes 30 degrees
    // about z and a zero second line.
    auto paraboloid = unrotated(objects::OBJ_PARABOLOID);
    paraboloid->up = {-s, c, 0};
    const auto rotates = lines_starting(zero_angles_unsigned(dkb_of(*paraboloid)), "   ROTATE");
    ASSERT_EQ(rotates.size(), 2u);
    EXPECT_EQ(rotates[0], "   ROTATE <0 0 30.000>");
    EXPECT_EQ(rotates[1], "   ROTATE <0.000 0.000 0>");
}

TEST(DkbPrimitives, TextureAlphaAndColour)
{
    auto obj = unrotated(objects::OBJ_ELLIPSOID);
    // The fourth value is written as ALPHA and the fifth as PHONG with six decimals.
    obj->color = {0.25f, 0.5f, 0.125f, 0.25f, 0.75f};
    const std::string text = dkb_of(*obj);
    EXPECT_NE(text.find("      COLOR RED 0.250 GREEN 0.500 BLUE 0.125 ALPHA 0.250\n      PHONG 0.750000\n"),
              std::string::npos);
    // With no ALPHA clause, BLUE is followed directly by the PHONG line.
    obj->color.alpha = -0.5f; // only a positive alpha is written
    EXPECT_NE(dkb_of(*obj).find("BLUE 0.125\n      PHONG"), std::string::npos);
}

// These kinds write nothing without a parameter block, yet dkb_of still expects write_dkb_object
// to report success.
TEST(DkbPrimitives, IntersectionsWithoutParameterBlockWriteNothing)
{
    for (int kind : {objects::OBJ_HYPERBOLOID, objects::OBJ_PARABOLOID, objects::OBJ_CONE}) {
        auto obj = unrotated(kind);
        obj->params.reset();
        EXPECT_EQ(dkb_of(*obj), "") << kind;
    }
    // The others do not need one.
    auto ellipsoid = unrotated(objects::OBJ_ELLIPSOID);
    // An ellipsoid's block takes nothing from the parameter block, so it is still written without
    // one.
    ellipsoid->params.reset();
    EXPECT_NE(dkb_of(*ellipsoid), "");
}

} // namespace
} // namespace sw::exporter
