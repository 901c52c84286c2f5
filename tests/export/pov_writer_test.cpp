// The POV-Ray 3.7 scene: a camera of the preview's projection, POV-Ray's own shapes cut to the
// preview's extents and placed by the object's frame, meshes for the rest, and a file POV-Ray
// reads without a warning.
#include "export/pov_writer.h"

#include "dkb_fixture.h"
#include "export/export_formats.h"
#include "export/object_mesh.h"
#include "loaded_scene.h"
#include "objects/kinds.h"
#include "objects/surfaces.h"
#include "objects/transforms.h"
#include "support/external_tool.h"
#include "support/test_support.h"
#include "view/projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

namespace sw::exporter {
namespace {

using objects::SceneObject;
using view::Vector;

// Checks the POV-Ray writer against the preview's drawing and against POV-Ray itself. The camera
// test sends random points through the preview's view transformation and through a ray of the
// written camera, and requires the same picture position at three screen sizes. The other tests
// write scenes to a captured string, cut out each object's block by its label comment, and parse
// numbers from it. They check the placement matrix, the clip boxes, the fall back to triangles,
// the mesh normals and the render command. The last test runs povray on two exported scenes when
// it is installed and fails on any warning.
double dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm3(const double a[3]) { return std::sqrt(dot3(a, a)); }

// Builds a viewpoint with the eye in location and its up vector. look_at, distance, field of view
// and aspect go to ViewpointData in that order, for pov_camera and setup_view to read.
std::unique_ptr<SceneObject> viewpoint_of(Vector eye, Vector look_at, Vector up, float dist, float fov,
                                          float aspect)
{
    auto viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);
    viewpoint->location = eye;
    viewpoint->up = up;
    viewpoint->extra =
        std::make_shared<objects::ViewpointData>(objects::ViewpointData{look_at, dist, fov, aspect});
    return viewpoint;
}

TEST(PovCamera, RaysMeetThePictureWhereThePreviewProjects)
{
    // The cases add an off-centre target, a view down y with up along z, an up vector along the
    // line of sight, a rolled view from behind, and a negative aspect that mirrors the picture.
    const struct {
        const char* name;
        Vector eye, look_at, up;
        float dist, fov, aspect;
    } cases[] = {
        {"factory, 640x480 aspect", {0, 0, -10}, {0, 0, 0}, {0, 1, 0}, 10, 0.46365f, 640.0f / 480.0f},
        {"off axis", {6, 4, -8}, {1, -1, 2}, {0, 1, 0}, 10, 0.3f, 1},
        {"from above", {0, 10, 0}, {0, 0, 0}, {0, 0, 1}, 5, 0.6f, 1.6f},
        {"up along the line of sight", {0, 0, -10}, {0, 0, 0}, {0, 0, 1}, 10, 0.46365f, 1},
        {"from behind, rolled", {2, 3, 12}, {0, 0, 0}, {1, 1, 0.2f}, 20, 0.2f, 0.75f},
        {"mirrored by a negative aspect", {0, 0, -10}, {0, 0, 0}, {0, 1, 0}, 10, 0.46365f, -1.25f},
    };
    std::mt19937 random(12);
    std::uniform_real_distribution<float> spread(-3.0f, 3.0f);
    for (const auto& c : cases) {
        const auto viewpoint = viewpoint_of(c.eye, c.look_at, c.up, c.dist, c.fov, c.aspect);
        PovCamera camera;
        // pov_camera takes no screen size, so one camera must agree with the preview at every size
        // below.
        ASSERT_TRUE(pov_camera(*viewpoint, camera)) << c.name;
        // POV-Ray warns of camera vectors that are not square to each other.
        const double size = norm3(camera.direction) * norm3(camera.up) * norm3(camera.right);
        EXPECT_LT(std::fabs(dot3(camera.direction, camera.up)), 1e-12 * size) << c.name;
        EXPECT_LT(std::fabs(dot3(camera.direction, camera.right)), 1e-12 * size) << c.name;
        EXPECT_LT(std::fabs(dot3(camera.up, camera.right)), 1e-12 * size) << c.name;
        for (const auto& [width, height] : {std::pair{640, 480}, std::pair{320, 200}, std::pair{1024, 768}}) {
            view::ViewState view;
            view.screen_width = static_cast<int16_t>(width);
            view.screen_height = static_cast<int16_t>(height);
            // setup_view builds the preview's transformation for this screen size from the same
            // viewpoint.
            ASSERT_TRUE(objects::setup_view(view, *viewpoint));
            for (int i = 0; i < 40; ++i) {
                const Vector p{c.look_at.x + spread(random), c.look_at.y + spread(random),
                               c.look_at.z + spread(random)};
                const view::Projected h = view::project_point(view.transformation.forward, p);
                // The division by w below needs the point well in front of the eye.
                ASSERT_GT(h.w, 0.1f);
                // The ray location + s (direction + x right + y up) through p, x and y from -1/2 to 1/2.
                const double q[3] = {p.x - camera.location[0], p.y - camera.location[1],
                                     p.z - camera.location[2]};
                // s scales the ray so that its part along direction reaches p. x and y are then
                // p's offsets along right and up per unit of s, which are fractions of the picture
                // from -1/2 to 1/2.
                const double s = dot3(q, camera.direction) / dot3(camera.direction, camera.direction);
                const double x = dot3(q, camera.right) / dot3(camera.right, camera.right) / s;
                const double y = dot3(q, camera.up) / dot3(camera.up, camera.up) / s;
                // The preview's projected coordinates are pixels from the picture's centre, so the
                // fractions are scaled by width and height. For example, x = 0.25 at 640 wide is
                // 160 pixels.
                EXPECT_NEAR(x * width, h.x / h.w, 0.01) << c.name << " at " << width << "x" << height;
                EXPECT_NEAR(y * height, h.y / h.w, 0.01) << c.name << " at " << width << "x" << height;
            }
        }
    }
    test::MessageCapture capture;
    PovCamera none;
    // An eye at its own point of interest gives no line of sight, so pov_camera must fail with
    // this message.
    EXPECT_FALSE(pov_camera(*viewpoint_of({1, 2, 3}, {1, 2, 3}, {0, 1, 0}, 10, 0.4f, 1), none));
    EXPECT_EQ(capture.text(), "Eye position is same as point of interest\n");
}

// Writes the scene to a captured stream. name appears in the render command the file states.
std::string pov_of(const SceneRef& scene, const std::string& name = "scene.pov")
{
    return test::capture_output([&](std::FILE* f) {
        EXPECT_TRUE(write_pov_scene(f, scene.viewpoint, scene.lights, scene.objects, name));
    });
}

// The block of the object with that label: from its comment line to its closing brace.
std::string block_of(const std::string& text, const std::string& label)
{
    // The leading newline and the trailing colon make the match exact, so torus_1 cannot match
    // torus_10.
    const size_t start = text.find("\n// " + label + ":");
    if (start == std::string::npos)
        return "";
    // A block ends after its first closing brace line, or at an earlier blank line. For example, a
    // polyline's block is just its comment line with its newline.
    const size_t end = text.find("\n}\n", start);
    const size_t next = text.find("\n\n", start + 1);
    return text.substr(
        start + 1,
        (end == std::string::npos || (next != std::string::npos && next < end) ? next : end + 2) - start);
}

TEST(PovFile, EveryKindIsSelfContained)
{
    const LoadedScene scene = load_example("every_kind.val");
    const std::string text = pov_of(scene.ref(), "every.pov");
    // rfind at position 0 tests a prefix, so the file must begin with the version line.
    EXPECT_EQ(text.rfind("#version 3.7;\n", 0), 0u);
    // No #include line may appear, so the scene cannot depend on POV-Ray's include files.
    EXPECT_EQ(text.find("#include"), std::string::npos);
    EXPECT_NE(text.find("\nglobal_settings { assumed_gamma 1.0 }\n"), std::string::npos);
    EXPECT_NE(text.find("\n//   povray +Ievery.pov +Oevery.png +W1024 +H768 File_Gamma=1.0\n"),
              std::string::npos);
    // The example's two lights must appear, each with its position and white colour.
    EXPECT_EQ(count_of(text, "light_source { "), 2u);
    EXPECT_NE(text.find("light_source { <100, 100, -100> color rgb <1, 1, 1> }"), std::string::npos);
    EXPECT_NE(text.find("light_source { <-80, 40, -120> color rgb <1, 1, 1> }"), std::string::npos);

    // The expected opening line per kind. Kinds with a POV-Ray primitive are written in unit form
    // (a unit sphere, fixed quadric coefficients, a torus of radii 0.7 and 0.3) and placed by the
    // object's matrix, and the rest become mesh2.
    const std::pair<objects::ObjectKind, const char*> shapes[] = {
        {objects::OBJ_BEZIER, "bicubic_patch {"},
        {objects::OBJ_ELLIPSOID, "sphere { <0, 0, 0>, 1\n"},
        {objects::OBJ_HYPERBOLOID, "quadric { <1, 1, -1>, <0, 0, 0>, <0, 0, 0>, -1\n"},
        {objects::OBJ_PARABOLOID, "quadric { <1, 1, 0>, <0, 0, 0>, <0, 0, -1>, 0\n"},
        {objects::OBJ_PLANE, "polygon { 5, <-1, -1>, <-1, 1>, <1, 1>, <1, -1>, <-1, -1>\n"},
        {objects::OBJ_TORUS, "torus { 0.7, 0.3\n"},
        {objects::OBJ_COIL, "mesh2 {"},
        {objects::OBJ_HYPERBOLIC_PARABOLOID, "mesh2 {"},
        {objects::OBJ_SQUISHY, "mesh2 {"},
        {objects::OBJ_SECTORS, "mesh2 {"},
        {objects::OBJ_CONE, "quadric { <1, 1, -1>, <0, 0, 0>, <0, 0, 0>, 0\n"},
    };
    int place = 0;
    for (const SceneObject* obj : scene.in_order()) {
        const std::string label = object_label(*obj, ++place);
        const std::string block = block_of(text, label);
        if (obj->kind == objects::OBJ_POLYGON) {
            // A polygon gets only its comment line and no object.
            EXPECT_EQ(block, "// " + label + ": a polyline, which the shaded preview does not draw\n");
            continue;
        }
        bool found = false;
        for (const auto& [kind, opening] : shapes) {
            if (kind != obj->kind)
                continue;
            found = true;
            // found makes sure every drawn kind has a row in the table.
            EXPECT_NE(block.find("\n" + std::string(opening)), std::string::npos) << label << "\n" << block;
        }
        EXPECT_TRUE(found) << label;
        // Each drawn object's block begins with its comment, whose first note is phong 1.
        EXPECT_EQ(block.rfind("// " + label + ": phong 1", 0), 0u) << block.substr(0, 80);
        char colour[160];
        // The block must end with the texture of the object's colour in %g form, no_shadow and the
        // closing brace.
        std::snprintf(
            colour, sizeof colour,
            "  texture { pigment { color rgb <%g, %g, %g> } finish { ambient 0.2 diffuse 0.8 specular 1 "
            "roughness 0.05 } }\n  no_shadow\n}\n",
            obj->color.red, obj->color.green, obj->color.blue);
        EXPECT_NE(block.find(colour), std::string::npos) << label << ": " << colour;
    }
    // One no_shadow is expected per drawn object, which is every object but the polygon.
    EXPECT_EQ(count_of(text, "no_shadow"), 11u);
}

// The numbers after prefix up to the end mark.
std::vector<float> numbers_after(const std::string& block, const std::string& prefix,
                                 const std::string& end_mark = ">")
{
    // Returns the numbers between prefix and the next end_mark, or none if prefix is absent. If
    // end_mark is absent, the rest of the block is read.
    const size_t at = block.find(prefix);
    if (at == std::string::npos)
        return {};
    const size_t end = block.find(end_mark, at + prefix.size());
    return numbers_of(block.substr(at + prefix.size(), end - at - prefix.size()));
}

TEST(PovFile, MatrixIsTheObjectsFrame)
{
    // The sphere's turned frame and uneven scale make the matrix entries differ from a plain unit
    // frame. The torus copies the frame so the two matrices can be compared.
    objects::SceneList list;
    SceneObject* sphere = test::add_object(list, objects::OBJ_ELLIPSOID);
    sphere->location = {1, -2, 0.5f};
    sphere->direction = {0, 0.6f, 0.8f};
    sphere->up = {0, 0.8f, -0.6f};
    sphere->right = {1, 0, 0};
    sphere->scale = {2, 0.5f, 1.5f};
    SceneObject* torus = test::add_object(list, objects::OBJ_TORUS);
    torus->location = sphere->location;
    torus->direction = sphere->direction;
    torus->up = sphere->up;
    torus->scale = sphere->scale;
    const auto viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);
    // Labels follow list order, so the torus, added second, comes first as torus_1, and the sphere
    // is ellipsoid_2.
    const std::string text = pov_of({*viewpoint, nullptr, list.head()});

    const std::vector<float> m = numbers_after(block_of(text, "ellipsoid_2"), "matrix <");
    ASSERT_EQ(m.size(), 12u);
    // Three axes and one general point: the matrix must map each to the world point that to_world
    // gives.
    for (const Vector local :
         {Vector{1, 0, 0}, Vector{0, 1, 0}, Vector{0, 0, 1}, Vector{0.3f, -0.2f, 0.5f}}) {
        Vector world;
        objects::to_world(*sphere, local, world);
        // POV-Ray's matrix: rows are the images of x, y and z, then the translation.
        EXPECT_NEAR(local.x * m[0] + local.y * m[3] + local.z * m[6] + m[9], world.x, 1e-6);
        EXPECT_NEAR(local.x * m[1] + local.y * m[4] + local.z * m[7] + m[10], world.y, 1e-6);
        EXPECT_NEAR(local.x * m[2] + local.y * m[5] + local.z * m[8] + m[11], world.z, 1e-6);
    }
    // The torus goes round POV-Ray's y axis and the object's x: their rows trade places.
    const std::vector<float> t = numbers_after(block_of(text, "torus_1"), "matrix <");
    ASSERT_EQ(t.size(), 12u);
    // Only the first two rows trade places. The z row and the translation stay as they are.
    const std::vector<float> swapped = {m[3], m[4], m[5], m[0], m[1],  m[2],
                                        m[6], m[7], m[8], m[9], m[10], m[11]};
    // Exact equality holds because both matrices are written from the same numbers, only
    // rearranged.
    EXPECT_EQ(t, swapped);
}

TEST(PovFile, ClipBoxesHoldWhatThePreviewDraws)
{
    // The paraboloid cases show the heights as squares of the range's second pair, with 0 when
    // that pair straddles zero. For example, -2 to -1 gives 1 to 4, and -0.5 to 1 gives 0 to 1. A
    // full ellipsoid needs no box.
    const struct {
        objects::ObjectKind kind;
        objects::SurfaceParams range;
        float z0, z1; // the box's heights; NAN: no box
    } cases[] = {
        {objects::OBJ_ELLIPSOID, {0, 1, 0, 1, 12, 12}, NAN, NAN},
        {objects::OBJ_ELLIPSOID, {0.25f, 1, 0, 1, 12, 12}, -0.70710678f, 2},
        {objects::OBJ_ELLIPSOID, {0, 0.5f, 0.2f, 1.2f, 12, 12}, -2, 0},
        {objects::OBJ_HYPERBOLOID, {0, 1, 0, 1, 12, 12}, -1, 1},
        {objects::OBJ_HYPERBOLOID, {0.2f, 0.9f, 0, 1, 12, 12}, -0.76499349f, 0.55381912f},
        {objects::OBJ_PARABOLOID, {0, 1, 0, 1, 12, 12}, 0, 1},
        {objects::OBJ_PARABOLOID, {0, 1, -0.5f, 1, 12, 12}, 0, 1},
        {objects::OBJ_PARABOLOID, {0, 1, 0.5f, 1.5f, 12, 12}, 0.25f, 2.25f},
        {objects::OBJ_PARABOLOID, {0, 1, -2, -1, 12, 12}, 1, 4},
        {objects::OBJ_CONE, {0, 1, 0, 1, 12, 12}, 0, 1},
        {objects::OBJ_CONE, {1, 0, -1, 0.5f, 12, 12}, -1, 0.5f},
    };
    for (const auto& c : cases) {
        objects::SceneList list;
        SceneObject* obj = test::add_object(list, c.kind);
        obj->params = c.range;
        const auto viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);
        const std::string block = block_of(pov_of({*viewpoint, nullptr, list.head()}), object_label(*obj, 1));
        const std::string what = std::string(objects::kind_descriptor(c.kind).name) + " " +
                                 std::to_string(c.range.u_min) + ".." + std::to_string(c.range.u_max) + ", " +
                                 std::to_string(c.range.v_min) + ".." + std::to_string(c.range.v_max);
        // The box's six numbers are its two corners. Entries 2 and 5 are its heights, and 3 and 4
        // bound the absolute x and y.
        const std::vector<float> box = numbers_after(block, "clipped_by { box { <", "} }");
        // These ranges must stay primitives with a box rather than fall back to mesh2.
        EXPECT_EQ(block.find("mesh2"), std::string::npos) << what;
        if (std::isnan(c.z0)) {
            EXPECT_TRUE(box.empty()) << what;
            continue;
        }
        ASSERT_EQ(box.size(), 6u) << what << "\n" << block;
        EXPECT_NEAR(box[2], c.z0, 1e-6) << what;
        EXPECT_NEAR(box[5], c.z1, 1e-6) << what;
        // Every point of the preview's grid lies in the box.
        const float du = (c.range.u_max - c.range.u_min) / c.range.u_steps;
        const float dv = (c.range.v_max - c.range.v_min) / c.range.v_steps;
        for (int i = 0; i <= c.range.u_steps; ++i) {
            for (int j = 0; j <= c.range.v_steps; ++j) {
                Vector p;
                obj->ops->surface_point(*obj, c.range.u_min + i * du, c.range.v_min + j * dv, p);
                EXPECT_LE(std::fabs(p.x), box[3]) << what;
                EXPECT_LE(std::fabs(p.y), box[4]) << what;
                EXPECT_GE(p.z, box[2] - 1e-5f) << what;
                EXPECT_LE(p.z, box[5] + 1e-5f) << what;
            }
        }
    }
}

TEST(PovFile, WhatTheShapesCannotHoldBecomesTriangles)
{
    const struct {
        const char* name;
        objects::ObjectKind kind;
        void (*change)(SceneObject&);
        // note is the reason the block's comment must give. Null means nothing is drawn.
        const char* note; // null: the object draws nothing
    } cases[] = {
        {"half an ellipsoid's longitudes", objects::OBJ_ELLIPSOID,
         [](SceneObject& o) { o.params->v_max = 0.5f; }, "its range is not one the shape can express"},
        {"latitudes past the pole", objects::OBJ_ELLIPSOID, [](SceneObject& o) { o.params->u_max = 1.5f; },
         "its range is not one the shape can express"},
        {"three quarters of a paraboloid", objects::OBJ_PARABOLOID,
         [](SceneObject& o) { o.params->u_max = 0.75f; }, "its range is not one the shape can express"},
        {"a torus whose tube crosses its axis", objects::OBJ_TORUS,
         [](SceneObject& o) { o.torus().a = 0.9f; }, "its range is not one the shape can express"},
        {"a flat frame", objects::OBJ_HYPERBOLOID, [](SceneObject& o) { o.scale.y = 0; },
         "its frame is flat or not finite"},
        {"no steps", objects::OBJ_CONE, [](SceneObject& o) { o.params->u_steps = 0; }, nullptr},
    };
    for (const auto& c : cases) {
        objects::SceneList list;
        SceneObject* obj = test::add_object(list, c.kind);
        c.change(*obj);
        const auto viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);
        const std::string label = object_label(*obj, 1);
        const std::string block = block_of(pov_of({*viewpoint, nullptr, list.head()}), label);
        if (!c.note) {
            // An object with no steps gets only a comment and no geometry.
            EXPECT_EQ(block, "// " + label + ": draws nothing (no parameter block or a step count below 1)\n")
                << c.name;
            continue;
        }
        // The block must go straight from the stated reason into mesh2 in world coordinates.
        EXPECT_EQ(block.rfind("// " + label + ": phong 1; " + c.note +
                                  ", so its triangles in world coordinates\nmesh2 {",
                              0),
                  0u)
            << c.name << "\n"
            << block.substr(0, 200);
        // face_indices begins with its count, read up to the first comma, which must equal the
        // grid's triangle count.
        const std::vector<float> faces = numbers_after(block, "face_indices { ", ",");
        ASSERT_FALSE(faces.empty()) << c.name;
        EXPECT_EQ(faces[0], static_cast<float>(grid_mesh(*obj).triangles.size())) << c.name;
    }
}

// The mesh2 lists: name { count, <a, b, c>, ... }.
std::vector<std::vector<float>> list_of(const std::string& block, const std::string& name)
{
    // Row 0 holds the numbers after "name {", which begin with the list's count. Each later line
    // up to the closing "\n  }" adds one row. For example, vertex_vectors gives one vertex per row
    // after row 0.
    std::vector<std::vector<float>> out;
    const size_t at = block.find("  " + name + " { ");
    if (at == std::string::npos)
        return out;
    const size_t end = block.find("\n  }", at);
    std::istringstream lines(block.substr(at, end - at));
    std::string line;
    std::getline(lines, line);
    out.push_back(numbers_of(line.substr(name.size() + 4)));
    while (std::getline(lines, line))
        out.push_back(numbers_of(line));
    return out;
}

TEST(PovFile, MeshTrianglesWithStraddlingNormalsAreFlat)
{
    LoadedScene scene = load_example("every_kind.val");
    // A coil and a squishy surface at two by two steps fold over: some of their triangles have
    // corner normals on both sides of the face.
    for (objects::ObjectKind kind : {objects::OBJ_COIL, objects::OBJ_SQUISHY}) {
        // push_front puts the coarse objects first in the list, so they take places 1 and 2 ahead
        // of the example's objects.
        objects::SceneObject* coarse = scene.objects.push_front(objects::new_scene_object(kind));
        coarse->params->u_steps = 2;
        coarse->params->v_steps = 2;
    }
    const std::string text = pov_of(scene.ref());
    int place = 0;
    int flat = 0;
    for (const SceneObject* obj : scene.in_order()) {
        const std::string label = object_label(*obj, ++place);
        // Only grid surfaces are written as mesh2 here. The other kinds are primitives.
        if (objects::kind_descriptor(obj->kind).shape != objects::Shape::GridSurface)
            continue;
        const std::string block = block_of(text, label);
        const ObjectMesh mesh = grid_mesh(*obj);
        const auto vertices = list_of(block, "vertex_vectors");
        const auto normals = list_of(block, "normal_vectors");
        const auto faces = list_of(block, "face_indices");
        const auto normal_faces = list_of(block, "normal_indices");
        // The extra row is the count row at the front.
        ASSERT_EQ(faces.size(), mesh.triangles.size() + 1) << label;
        if (normal_faces.empty()) { // a mesh of flat triangles only has no normals at all
            for (const MeshTriangle& t : mesh.triangles)
                EXPECT_FALSE(t.smooth) << label;
            flat += static_cast<int>(mesh.triangles.size());
            continue;
        }
        ASSERT_EQ(normal_faces.size(), faces.size()) << label;
        // Each list's leading count must equal the rows that follow it.
        EXPECT_EQ(vertices[0][0], static_cast<float>(vertices.size() - 1)) << label;
        EXPECT_EQ(normals[0][0], static_cast<float>(normals.size() - 1)) << label;
        for (size_t i = 0; i < mesh.triangles.size(); ++i) {
            const MeshTriangle& t = mesh.triangles[i];
            // Row 0 is the count, so triangle i is row i + 1. Normal indices likewise skip the
            // normals' count row.
            const std::vector<float>& n = normal_faces[i + 1];
            ASSERT_EQ(n.size(), 3u);
            for (int k = 0; k < 3; ++k) {
                const std::vector<float>& normal = normals.at(static_cast<size_t>(n[k]) + 1);
                // A smooth triangle uses its corners' own normals. A flat one uses its face normal
                // at all three corners, so its three indices must be equal.
                const Vector expected = t.smooth ? mesh.vertices[t.corner[k]].normal : t.face_normal;
                EXPECT_NEAR(normal[0], expected.x, 1e-6) << label << " triangle " << i;
                EXPECT_NEAR(normal[1], expected.y, 1e-6) << label << " triangle " << i;
                EXPECT_NEAR(normal[2], expected.z, 1e-6) << label << " triangle " << i;
            }
            if (!t.smooth) {
                ++flat;
                EXPECT_TRUE(n[0] == n[1] && n[1] == n[2]) << label << " triangle " << i;
            }
        }
    }
    // The coarse objects make sure at least one triangle takes the flat path.
    EXPECT_GT(flat, 0);
}

TEST(PovFile, RenderCommandFollowsTheAspectRatioAndTheName)
{
    objects::SceneList none;
    // The height is 1024 divided by the aspect's magnitude, so 2 gives 512 and -1.6 gives 640. A
    // zero aspect falls back to 768, and an empty name to scene.pov. A name with a space is
    // quoted, and only its extension becomes .png.
    const struct {
        float aspect;
        const char* name;
        const char* command;
    } cases[] = {
        {1.0f, "a.pov", "//   povray +Ia.pov +Oa.png +W1024 +H1024 File_Gamma=1.0\n"},
        {2.0f, "dir/b.POV", "//   povray +Idir/b.POV +Odir/b.png +W1024 +H512 File_Gamma=1.0\n"},
        {-1.6f, "my scene.pov",
         "//   povray +I'my scene.pov' +O'my scene.png' +W1024 +H640 File_Gamma=1.0\n"},
        {0.0f, "", "//   povray +Iscene.pov +Oscene.png +W1024 +H768 File_Gamma=1.0\n"},
    };
    test::MessageCapture quiet; // the zero aspect ratio gives no view
    for (const auto& c : cases) {
        const auto viewpoint = viewpoint_of({0, 0, -10}, {0, 0, 0}, {0, 1, 0}, 10, 0.46365f, c.aspect);
        const std::string text = pov_of({*viewpoint, nullptr, none.head()}, c.name);
        EXPECT_NE(text.find(c.command), std::string::npos) << c.aspect << "\n" << text.substr(0, 400);
    }
}

// POV-Ray's standard error with the banner line of its warning stream left out.
bool has_warning(const std::string& err)
{
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        if (line.find("Warning") != std::string::npos && line.find("Warning Stream") == std::string::npos)
            return true;
    return false;
}

TEST(PovFile, PovRayReadsItWithoutWarnings)
{
    // Needs the povray command (Debian package povray).
    if (!test::program_installed("povray"))
        GTEST_SKIP() << "POV-Ray is not installed (Debian package povray)";
    test::TempDir dir;
    LoadedScene scene = load_example("every_kind.val");
    ASSERT_EQ(export_scene(export_format(FormatId::PovRay), (dir / "every.pov").string(), scene.ref()),
              ExportStatus::Written);
    // The shapes' other ways: cut ranges, ranges only triangles hold, a flat frame, a turned view.
    LoadedScene odd = load_example("every_kind.val");
    int i = 0;
    for (SceneObject* obj = odd.objects.head(); obj; obj = obj->next, ++i) {
        // Every second object keeps 60% of its u range, every third starting with the second
        // starts v at -0.5, and the fifth gets a flat z scale. This writes the cut, the triangle
        // and the flat-frame forms.
        if (obj->params && i % 2 == 0)
            obj->params->u_max = obj->params->u_min + 0.6f * (obj->params->u_max - obj->params->u_min);
        if (obj->params && i % 3 == 1)
            obj->params->v_min = -0.5f;
        if (i == 4)
            obj->scale.z = 0;
    }
    // Moving the eye turns the camera away from the example's own view.
    odd.viewpoint->location = {7, 5, -6};
    ASSERT_EQ(export_scene(export_format(FormatId::PovRay), (dir / "odd.pov").string(), odd.ref()),
              ExportStatus::Written);
    for (const char* name : {"every", "odd"}) {
        // A 32 by 24 render keeps the run short. -D turns off the preview window and -P the pause
        // at the end.
        const test::ToolResult r =
            test::run_tool("povray",
                           {std::string("+I") + name + ".pov", std::string("+O") + name + ".png", "+W32",
                            "+H24", "-D", "-P"},
                           dir.path());
        EXPECT_EQ(r.exit_status, 0) << name << "\n" << r.err;
        EXPECT_FALSE(has_warning(r.err)) << name << "\n" << r.err;
        // The PNG must exist, so POV-Ray got past parsing to a finished render.
        EXPECT_TRUE(std::filesystem::exists(dir / (std::string(name) + ".png"))) << name;
    }
}

} // namespace
} // namespace sw::exporter
