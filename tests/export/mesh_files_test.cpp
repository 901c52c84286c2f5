// The OBJ file with its material library and the binary STL file of examples/every_kind.val:
// the triangle file's triangles (the Bezier patch's pieces instead of its grid), read back by
// a parser of our own and by assimp.
#include "export/export_formats.h"
#include "export/object_mesh.h"
#include "export/stl_writer.h"
#include "loaded_scene.h"
#include "objects/kinds.h"
#include "support/external_tool.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <regex>
#include <sstream>

namespace sw::exporter {
namespace {

using objects::SceneObject;

// Exports examples/every_kind.val to an OBJ file, a binary STL file and the smooth triangle file
// in one temporary directory, then reads them back. A small OBJ parser turns the text into named
// objects of triangular faces, resolving each corner's 1-based vertex and normal indices as it
// goes, and a second parser reads the triangle file's lines. The OBJ tests walk the scene's
// objects in list order beside the parsed objects and the triangle file's lines, advancing a
// cursor into each. The STL test decodes the binary records by hand, and two tests run the assimp
// command when it is installed.
struct V3 {
    double x = 0, y = 0, z = 0;
};
V3 minus(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 cross(const V3& a, const V3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double distance(const V3& a, const V3& b) { return std::sqrt(dot(minus(a, b), minus(a, b))); }

// smooth is set only when all three corners named a normal, and normal stays zero otherwise.
struct ObjFace {
    V3 corner[3];
    bool smooth = false;
    V3 normal[3];
};

struct ObjObject {
    std::string name;
    std::string material;
    std::vector<ObjFace> faces;
};

struct ObjFile {
    std::string library;
    std::vector<ObjObject> objects;
    std::vector<V3> normals; // every vn line
    std::vector<std::string> comments;
};

// What this test needs of OBJ: v, vn, f with v or v//vn corners, o, usemtl, mtllib.
ObjFile parse_obj(const std::string& text)
{
    ObjFile file;
    // Vertices stay local because faces are resolved to points at once, while normals are kept in
    // the file for the tests to read.
    std::vector<V3> vertices;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        // A blank line leaves word empty, which the last branch accepts.
        words >> word;
        if (word == "#") {
            file.comments.push_back(line);
        } else if (word == "mtllib") {
            words >> file.library;
        } else if (word == "o") {
            file.objects.emplace_back();
            words >> file.objects.back().name;
        } else if (word == "usemtl") {
            words >> file.objects.back().material;
        } else if (word == "v" || word == "vn") {
            V3 v;
            words >> v.x >> v.y >> v.z;
            (word == "v" ? vertices : file.normals).push_back(v);
        } else if (word == "f") {
            ObjFace face;
            int smooth_corners = 0;
            for (int k = 0; k < 3; ++k) {
                std::string c;
                words >> c;
                // A corner is "v" or "v//vn". Without "//", substr(0, npos) takes the whole word.
                // OBJ counts from 1, hence the minus one, and at() throws on an index past the
                // list.
                const size_t slashes = c.find("//");
                face.corner[k] = vertices.at(std::stoul(c.substr(0, slashes)) - 1);
                if (slashes != std::string::npos) {
                    face.normal[k] = file.normals.at(std::stoul(c.substr(slashes + 2)) - 1);
                    ++smooth_corners;
                }
            }
            std::string more;
            // A word left after three corners means a face of more corners than a triangle.
            EXPECT_FALSE(words >> more) << "a face of more than three corners: " << line;
            // A face mixing corners with and without normals is rejected.
            EXPECT_TRUE(smooth_corners == 0 || smooth_corners == 3) << line;
            face.smooth = smooth_corners == 3;
            file.objects.back().faces.push_back(face);
        } else {
            EXPECT_TRUE(word.empty()) << "unexpected line: " << line;
        }
    }
    return file;
}

// The smooth triangle file's lines as corners with their normals.
struct TriLine {
    V3 corner[3];
    V3 normal[3];
};

// Each line is a leading word, which is skipped, then for each of three corners its point and its
// normal.
std::vector<TriLine> parse_ntri(const std::string& text)
{
    std::vector<TriLine> out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string n;
        words >> n;
        TriLine t;
        for (int k = 0; k < 3; ++k)
            words >> t.corner[k].x >> t.corner[k].y >> t.corner[k].z >> t.normal[k].x >> t.normal[k].y >>
                t.normal[k].z;
        // Every line read becomes an entry, so the size compared later is the file's line count.
        out.push_back(t);
    }
    return out;
}

// Writes all three files once per test. dir is declared first because obj_name and the constructor
// use it, and the scene is loaded before the constructor body runs.
struct Written {
    test::TempDir dir;
    LoadedScene scene = load_example("every_kind.val");
    std::string obj_name = (dir / "Every.OBJ").string();

    Written()
    {
        // format_for_file picks the format from the name alone, so "Every.OBJ" must select OBJ
        // despite its upper-case extension.
        for (const char* name : {"Every.OBJ", "every.stl", "every.ntri"})
            EXPECT_EQ(export_scene(*format_for_file(name), (dir / name).string(), scene.ref()),
                      ExportStatus::Written)
                << name;
    }
};

TEST(ObjFile, EveryKindHoldsTheTriangleFilesTrianglesWithTheirNormals)
{
    Written w;
    const ObjFile obj = parse_obj(test::read_file(w.dir / "Every.OBJ"));
    EXPECT_EQ(obj.library, "Every.mtl");
    const std::vector<TriLine> tri = parse_ntri(test::read_file(w.dir / "every.ntri"));

    // next_object and next_line are cursors into the OBJ's objects and the triangle file's lines.
    // place is the object's 1-based position, which labels use.
    size_t next_object = 0;
    size_t next_line = 0;
    int place = 0;
    int polylines = 0;
    for (const SceneObject* source : w.scene.in_order()) {
        ++place;
        const ObjectMesh mesh = export_mesh(*source);
        const bool is_patch = objects::kind_descriptor(source->kind).shape == objects::Shape::BezierPatch;
        // The triangle file holds a Bezier patch's grid while the OBJ holds its pieces, so the
        // line cursor moves on by the grid's count. For example, a 3 by 3 grid moves it 18 lines.
        const size_t tri_count = is_patch ? grid_mesh(*source).triangles.size() : mesh.triangles.size();
        // An object without triangles gets no o line. The polygon is the only such object, as
        // counted after the loop.
        if (mesh.triangles.empty()) {
            ++polylines; // the polygon: named in a comment
            continue;
        }
        ASSERT_LT(next_object, obj.objects.size());
        const ObjObject& o = obj.objects[next_object++];
        EXPECT_EQ(o.name, object_label(*source, place));
        EXPECT_EQ(o.material, o.name);
        ASSERT_EQ(o.faces.size(), mesh.triangles.size()) << o.name;
        for (size_t i = 0; i < o.faces.size(); ++i) {
            const ObjFace& f = o.faces[i];
            // The unnormalised cross product by the right-hand rule points to the side the winding
            // faces.
            const V3 face = cross(minus(f.corner[1], f.corner[0]), minus(f.corner[2], f.corner[0]));
            for (int k = 0; k < 3 && f.smooth; ++k) {
                EXPECT_NEAR(std::sqrt(dot(f.normal[k], f.normal[k])), 1.0, 1e-6) << o.name << " face " << i;
                // Each corner normal of a smooth face must be of unit length and on the front of
                // the face's winding.
                EXPECT_GT(dot(f.normal[k], face), 0.0)
                    << o.name << " face " << i << ": normal behind its face";
            }
            // A patch's pieces do not match the triangle file's lines one to one, so only their
            // normals are checked.
            if (is_patch)
                continue;
            // The triangle file's line: the same corners (the winding may swap the last two) and,
            // for a smooth face, the same normals, to the file's three decimals.
            const TriLine& t = tri.at(next_line + i);
            // If the second corners differ, the writer reversed the winding, so OBJ corner k of 1
            // or 2 pairs with line corner 3 - k. For example, OBJ corner 1 matches line corner 2.
            const bool swapped = distance(t.corner[1], f.corner[1]) > 1e-3;
            for (int k = 0; k < 3; ++k) {
                const int j = swapped && k > 0 ? 3 - k : k;
                EXPECT_LE(distance(t.corner[j], f.corner[k]), 1e-3) << o.name << " face " << i;
                if (f.smooth) {
                    EXPECT_LE(distance(t.normal[j], f.normal[k]), 1e-3) << o.name << " face " << i;
                }
            }
            // A flat face's normals in the triangle file do not all lie on one side of it.
            if (!f.smooth) {
                // A normal counts as above only past 0.001. A normal in the face's plane, or NaN,
                // counts as below, so a flat face needs at least one normal clearly on each side.
                int above = 0, below = 0;
                for (const V3& n : t.normal)
                    (dot(n, face) > 1e-3 ? above : below)++;
                EXPECT_TRUE(above > 0 && below > 0) << o.name << " face " << i << " is flat but need not be";
            }
        }
        next_line += tri_count;
    }
    // Both cursors must end exactly at the ends of their files, so no object or line is left over.
    EXPECT_EQ(next_object, obj.objects.size());
    EXPECT_EQ(next_line, tri.size());
    EXPECT_EQ(polylines, 1);
    // Two comment lines are expected, and the second must name the polygon by its label.
    ASSERT_EQ(obj.comments.size(), 2u);
    EXPECT_NE(obj.comments[1].find("polygon_"), std::string::npos) << obj.comments[1];
}

TEST(ObjFile, MaterialLibraryHasEveryObjectsColour)
{
    Written w;
    const ObjFile obj = parse_obj(test::read_file(w.dir / "Every.OBJ"));
    const std::string mtl = test::read_file(w.dir / "Every.mtl");
    int place = 0;
    for (const SceneObject* source : w.scene.in_order()) {
        ++place;
        // Kinds without a grid are skipped here. The loop after this one checks that every
        // material an OBJ object names has a block.
        if (!objects::kind_descriptor(source->kind).has_grid)
            continue;
        const std::string name = object_label(*source, place);
        const size_t at = mtl.find("newmtl " + name + "\n");
        ASSERT_NE(at, std::string::npos) << name;
        std::istringstream block(mtl.substr(at));
        std::string line, kd;
        // A block's lines run newmtl, Ka, then Kd, so reading three lines in order reaches Kd.
        std::getline(block, line);
        std::getline(block, line); // Ka
        std::getline(block, kd);
        char expected[128];
        // The colour is expected at nine significant digits, as "%.9g" prints it.
        std::snprintf(expected, sizeof expected, "Kd %.9g %.9g %.9g", source->color.red, source->color.green,
                      source->color.blue);
        EXPECT_EQ(kd, expected) << name;
    }
    for (const ObjObject& o : obj.objects)
        EXPECT_NE(mtl.find("newmtl " + o.material + "\n"), std::string::npos) << o.material;
}

// Builds the value from the byte at at + 3 down to the byte at at, so it reads little-endian
// whatever the host's byte order. For example, bytes 01 00 00 00 give 1.
uint32_t u32_at(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
    return v;
}

float f32_at(const std::string& bytes, size_t at)
{
    // The bits are copied into a float, read as the IEEE single precision that binary STL uses.
    const uint32_t bits = u32_at(bytes, at);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

TEST(StlFile, BinaryLayoutWithRightHandedFaceNormals)
{
    Written w;
    const ObjFile obj = parse_obj(test::read_file(w.dir / "Every.OBJ"));
    size_t faces = 0;
    for (const ObjObject& o : obj.objects)
        faces += o.faces.size();
    const std::string stl = test::read_file(w.dir / "every.stl");
    // 84 bytes are the 80-byte header and the 4-byte triangle count of binary STL.
    ASSERT_GE(stl.size(), 84u);
    EXPECT_NE(stl.substr(0, 5), "solid"); // a reader would take it for a text file
    EXPECT_EQ(u32_at(stl, STL_HEADER_BYTES), faces);
    // Each record holds a normal and three corners of three 4-byte floats each, which is 48 bytes,
    // then a 2-byte attribute count that must be zero.
    ASSERT_EQ(stl.size(), 84u + STL_TRIANGLE_BYTES * faces);
    for (size_t i = 0; i < faces; ++i) {
        const size_t at = 84 + STL_TRIANGLE_BYTES * i;
        const V3 n{f32_at(stl, at), f32_at(stl, at + 4), f32_at(stl, at + 8)};
        V3 c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = {f32_at(stl, at + 12 + 12 * k), f32_at(stl, at + 16 + 12 * k),
                    f32_at(stl, at + 20 + 12 * k)};
        const V3 face = cross(minus(c[1], c[0]), minus(c[2], c[0]));
        // area2 is twice the triangle's area. A zero area would leave the ratio below undefined.
        const double area2 = std::sqrt(dot(face, face));
        ASSERT_GT(area2, 0.0) << "triangle " << i;
        EXPECT_NEAR(dot(n, face) / area2, 1.0, 1e-5) << "triangle " << i; // unit and by the right-hand rule
        EXPECT_EQ(stl[at + 48], 0);
        EXPECT_EQ(stl[at + 49], 0);
    }
}

// assimp's listing of the meshes it read: name and face count.
std::vector<std::pair<std::string, int>> assimp_meshes(const std::string& listing)
{
    std::vector<std::pair<std::string, int>> out;
    // Matches listing lines of the form index, name in parentheses, then a bracket of three
    // counts. It captures the name and the third count, taken as the face count.
    const std::regex mesh(R"(^\s+\d+ \(([^)]*)\): \[\d+ / \d+ / (\d+) \|)");
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, mesh))
            out.emplace_back(m[1], std::stoi(m[2]));
    }
    return out;
}

TEST(MeshFiles, AssimpReadsTheObjectsAndFaces)
{
    // Needs the assimp command (Debian package assimp-utils).
    if (!test::program_installed("assimp"))
        GTEST_SKIP() << "assimp is not installed (Debian package assimp-utils)";
    Written w;
    const ObjFile obj = parse_obj(test::read_file(w.dir / "Every.OBJ"));
    // Running in the temporary directory lets the OBJ's mtllib name Every.mtl resolve beside it.
    const test::ToolResult from_obj = test::run_tool("assimp", {"info", "Every.OBJ"}, w.dir.path());
    ASSERT_EQ(from_obj.exit_status, 0) << from_obj.err;
    const auto meshes = assimp_meshes(from_obj.out);
    // Mesh i is compared with OBJ object i, so assimp's order must follow the file's order.
    ASSERT_EQ(meshes.size(), obj.objects.size()) << from_obj.out;
    size_t faces = 0;
    for (size_t i = 0; i < meshes.size(); ++i) {
        EXPECT_EQ(meshes[i].first, obj.objects[i].name);
        EXPECT_EQ(static_cast<size_t>(meshes[i].second), obj.objects[i].faces.size()) << meshes[i].first;
        faces += obj.objects[i].faces.size();
    }
    // One material per object is expected, and the label's spacing is part of the match.
    EXPECT_NE(from_obj.out.find("Materials:          " + std::to_string(obj.objects.size()) + "\n"),
              std::string::npos)
        << from_obj.out;

    const test::ToolResult from_stl = test::run_tool("assimp", {"info", "every.stl"}, w.dir.path());
    ASSERT_EQ(from_stl.exit_status, 0) << from_stl.err;
    const auto stl_meshes = assimp_meshes(from_stl.out);
    // An STL file has no objects, so it comes back as one mesh holding every face of the OBJ.
    ASSERT_EQ(stl_meshes.size(), 1u) << from_stl.out;
    EXPECT_EQ(static_cast<size_t>(stl_meshes[0].second), faces);
}

TEST(MeshFiles, MaterialLibraryBesideTheObjFile)
{
    // The companion keeps the directory and stem, drops only the last extension in any case, and
    // appends .mtl. For example, "x.obj.obj" gives "x.obj.mtl", and "plain" gives "plain.mtl".
    const ExportFormat& obj = export_format(FormatId::Obj);
    const struct {
        const char* name;
        const char* companion;
    } names[] = {{"a.obj", "a.mtl"},
                 {"dir/B.OBJ", "dir/B.mtl"},
                 {"c.Obj", "c.mtl"},
                 {"plain", "plain.mtl"},
                 {"x.obj.obj", "x.obj.mtl"}};
    for (const auto& n : names)
        EXPECT_EQ(companion_name(obj, n.name), n.companion) << n.name;
    // A format with no companion file gives an empty name.
    EXPECT_EQ(companion_name(export_format(FormatId::Stl), "a.stl"), "");

    // A library that cannot be written is a failed write of the OBJ files; the OBJ file is whole.
    test::TempDir dir;
    LoadedScene scene = load_example("every_kind.val");
    // A directory at the library's path makes opening it for writing fail.
    std::filesystem::create_directory(dir / "y.mtl");
    test::MessageCapture capture;
    EXPECT_EQ(export_scene(obj, (dir / "y.obj").string(), scene.ref()), ExportStatus::WriteFailed);
    EXPECT_EQ(capture.text(),
              "Failed to write OBJ file: " + (dir / "y.mtl").string() + " (Is a directory)\n");
    // The OBJ file is still complete, with the same 11 objects as the full export.
    EXPECT_EQ(parse_obj(test::read_file(dir / "y.obj")).objects.size(), 11u);
}

} // namespace
} // namespace sw::exporter
