#include "export/pov_writer.h"

#include "export/object_mesh.h"
#include "export/text_sink.h"
#include "objects/kinds.h"
#include "objects/surfaces.h"
#include "objects/transforms.h"
#include "view/view_setup.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <vector>

namespace sw::exporter {

using objects::SceneObject;

namespace {

// The preview's lighting in POV-Ray's terms: specular with roughness 1/20 is the white
// (N.H)^20 highlight.
constexpr const char* PREVIEW_FINISH = "finish { ambient 0.2 diffuse 0.8 specular 1 roughness 0.05 }";
// The render command's width; the height follows from the viewpoint's aspect ratio.
constexpr int COMMAND_WIDTH = 1024;

struct Vec3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

Vec3 vec(const view::Vector& v) { return {v.x, v.y, v.z}; }
Vec3 vec(const double v[3]) { return {v[0], v[1], v[2]}; }
Vec3 scaled(double s, const Vec3& v) { return {s * v.x, s * v.y, s * v.z}; }
double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double norm(const Vec3& v) { return std::sqrt(dot(v, v)); }
Vec3 sum(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// A number in its shortest form that reads back exactly: a float's (what almost every value
// of a scene is) as the float, anything else as the double.
struct Num {
    char text[32];
};

Num num(double value)
{
    Num n{};
    const auto as_float = static_cast<float>(value);
    const auto result = static_cast<double>(as_float) == value
                            ? std::to_chars(n.text, n.text + sizeof n.text - 1, as_float)
                            : std::to_chars(n.text, n.text + sizeof n.text - 1, value);
    *result.ptr = '\0';
    return n;
}

void put_vector(TextSink& out, const Vec3& v)
{
    out.print("<%s, %s, %s>", num(v.x).text, num(v.y).text, num(v.z).text);
}

// The shapes are formatted into a string first: one whose range POV-Ray's shape cannot
// express writes nothing and the object becomes its mesh.
void appendf(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& text, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed > 0) {
        const size_t at = text.size();
        text.resize(at + static_cast<size_t>(needed) + 1);
        std::vsnprintf(text.data() + at, static_cast<size_t>(needed) + 1, format, args);
        text.resize(at + static_cast<size_t>(needed));
    }
    va_end(args);
}

// --- The camera ----------------------------------------------------------------------------

// x solves the 3x3 system k x = b (rows of k); false when k is singular.
bool solve(const Vec3 k[3], const Vec3& b, Vec3& x)
{
    const double det = dot(k[0], cross(k[1], k[2]));
    if (!(std::fabs(det) > 0.0) || !std::isfinite(det))
        return false;
    // Cramer's rule through the cofactor rows.
    const Vec3 c0 = cross(k[1], k[2]);
    const Vec3 c1 = cross(k[2], k[0]);
    const Vec3 c2 = cross(k[0], k[1]);
    x = {(b.x * c0.x + b.y * c1.x + b.z * c2.x) / det, (b.x * c0.y + b.y * c1.y + b.z * c2.y) / det,
         (b.x * c0.z + b.y * c1.z + b.z * c2.z) / det};
    return true;
}

// Components within a millionth of the vector's length of zero are the float matrix's noise.
Vec3 tidy(const Vec3& v)
{
    const double limit = 1e-6 * norm(v);
    auto clean = [&](double c) { return std::fabs(c) < limit ? 0.0 : c; };
    return {clean(v.x), clean(v.y), clean(v.z)};
}

void store(double out[3], const Vec3& v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// --- Object frames -------------------------------------------------------------------------

// The rows of POV-Ray's matrix: the images of local x, y and z, then the translation.
struct Frame {
    Vec3 row[4];
};

Frame object_frame(const SceneObject& obj)
{
    return {{scaled(obj.scale.x, vec(obj.right)), scaled(obj.scale.y, vec(obj.up)),
             scaled(obj.scale.z, vec(obj.direction)), vec(obj.location)}};
}

// POV-Ray cannot invert a flat or non-finite frame; such an object is written as its mesh.
bool invertible(const Frame& f)
{
    const double det = dot(f.row[0], cross(f.row[1], f.row[2]));
    const double size = norm(f.row[0]) * norm(f.row[1]) * norm(f.row[2]);
    return std::isfinite(det) && std::isfinite(norm(f.row[3])) && std::fabs(det) > 1e-9 * size;
}

void put_matrix(std::string& out, const Frame& f)
{
    out += "  matrix <";
    for (int r = 0; r < 4; ++r)
        appendf(out, "%s%s, %s, %s", r == 0 ? "" : ",\n          ", num(f.row[r].x).text,
                num(f.row[r].y).text, num(f.row[r].z).text);
    out += ">\n";
}

void put_texture(TextSink& out, const SceneObject& obj)
{
    const objects::Color& c = obj.color;
    out.print("  texture { pigment { color rgb <%s, %s, %s> } %s }\n  no_shadow\n}\n", num(c.red).text,
              num(c.green).text, num(c.blue).text, PREVIEW_FINISH);
}

// The object's comment line: its name and what the preview does not use of its colour.
void put_heading(TextSink& out, const std::string& label, const SceneObject& obj, const char* note)
{
    out.print("\n// %s: phong %s", label.c_str(), num(obj.color.phong).text);
    if (obj.color.alpha > 0.0f)
        out.print(", alpha %s (drawn opaque, as the preview draws it)", num(obj.color.alpha).text);
    if (note)
        out.print("; %s", note);
    out.put("\n");
}

// --- Parameter ranges ----------------------------------------------------------------------

// The parameter block when the preview draws the object: step counts of at least 1.
const objects::SurfaceParams* drawn_params(const SceneObject& obj)
{
    if (!obj.params || obj.params->u_steps < 1 || obj.params->v_steps < 1)
        return nullptr;
    return &*obj.params;
}

struct Range {
    double lo, hi;
};

Range range(float a, float b) { return a <= b ? Range{a, b} : Range{b, a}; }

// A range of a full turn or more: the grid closes on itself.
bool full_turn(float a, float b) { return std::fabs(static_cast<double>(b) - a) >= 1.0 - 1e-6; }

bool finite(const Range& r) { return std::isfinite(r.lo) && std::isfinite(r.hi); }

// A box around the axis: |x| and |y| up to radius, z from z0 to z1, a little larger than the
// surface so that its side faces do not graze the surface where it is widest.
void put_clip_box(std::string& out, double radius, double z0, double z1)
{
    // Floats: the preview's own grid is no finer.
    const auto r = static_cast<float>(radius * 1.001 + 1e-6);
    const auto bottom = static_cast<float>(z0);
    const auto top = static_cast<float>(z1);
    appendf(out, "  clipped_by { box { <%s, %s, %s>, <%s, %s, %s> } }\n", num(-r).text, num(-r).text,
            num(bottom).text, num(r).text, num(r).text, num(top).text);
}

// --- Shapes ---------------------------------------------------------------------------------

// Each gives false, and writes nothing, for a range its shape cannot express.
using ShapeWriter = bool (*)(std::string& out, const SceneObject& obj, const Frame& frame);

// The unit sphere, cut along z to the latitudes of the u range.
bool ellipsoid(std::string& out, const SceneObject& obj, const Frame& frame)
{
    const objects::SurfaceParams& p = *obj.params;
    const Range u = range(p.u_min, p.u_max);
    if (!full_turn(p.v_min, p.v_max) || !finite(u) || u.lo < -1e-6 || u.hi > 1.0 + 1e-6)
        return false;
    auto height = [](double t) { return std::sin((view::TWO_PI * t - view::PI) / 2.0); };
    out += "sphere { <0, 0, 0>, 1\n";
    if (u.lo > 1e-6 || u.hi < 1.0 - 1e-6)
        put_clip_box(out, 1.0, u.lo > 1e-6 ? height(u.lo) : -2.0, u.hi < 1.0 - 1e-6 ? height(u.hi) : 2.0);
    put_matrix(out, frame);
    return true;
}

// x^2 + y^2 - z^2 = 1 between the heights of the u range.
bool hyperboloid(std::string& out, const SceneObject& obj, const Frame& frame)
{
    const objects::SurfaceParams& p = *obj.params;
    const Range u = range(p.u_min, p.u_max);
    if (!full_turn(p.v_min, p.v_max) || !finite(u))
        return false;
    const double top = std::sinh((0.5 - u.lo) * objects::HYPERBOLOID_SPAN);
    const double bottom = std::sinh((0.5 - u.hi) * objects::HYPERBOLOID_SPAN);
    const double widest = std::max(std::fabs(top), std::fabs(bottom));
    out += "quadric { <1, 1, -1>, <0, 0, 0>, <0, 0, 0>, -1\n";
    put_clip_box(out, std::sqrt(1.0 + widest * widest), bottom, top);
    put_matrix(out, frame);
    return true;
}

// The radii of a range of signed radii (a negative one is the point across the axis).
Range radii(const Range& v)
{
    if (v.lo >= 0.0)
        return v;
    if (v.hi <= 0.0)
        return {-v.hi, -v.lo};
    return {0.0, std::max(-v.lo, v.hi)};
}

// z = x^2 + y^2 between the radii of the v range.
bool paraboloid(std::string& out, const SceneObject& obj, const Frame& frame)
{
    const objects::SurfaceParams& p = *obj.params;
    const Range v = range(p.v_min, p.v_max);
    if (!full_turn(p.u_min, p.u_max) || !finite(v))
        return false;
    const Range r = radii(v);
    out += "quadric { <1, 1, 0>, <0, 0, 0>, <0, 0, -1>, 0\n";
    put_clip_box(out, r.hi, r.lo * r.lo, r.hi * r.hi);
    put_matrix(out, frame);
    return true;
}

// x^2 + y^2 = z^2 between the heights of the v range (below zero the lower half).
bool cone(std::string& out, const SceneObject& obj, const Frame& frame)
{
    const objects::SurfaceParams& p = *obj.params;
    const Range v = range(p.v_min, p.v_max);
    if (!full_turn(p.u_min, p.u_max) || !finite(v))
        return false;
    out += "quadric { <1, 1, -1>, <0, 0, 0>, <0, 0, 0>, 0\n";
    put_clip_box(out, std::max(std::fabs(v.lo), std::fabs(v.hi)), v.lo, v.hi);
    put_matrix(out, frame);
    return true;
}

// POV-Ray's torus goes round its y axis; the object's goes round local x, so the matrix takes
// POV-Ray's x to the object's y and its y to the object's x.
bool torus(std::string& out, const SceneObject& obj, const Frame& frame)
{
    const objects::SurfaceParams& p = *obj.params;
    const double major = std::fabs(static_cast<double>(obj.torus().k));
    const double minor = std::fabs(static_cast<double>(obj.torus().a));
    if (!full_turn(p.u_min, p.u_max) || !full_turn(p.v_min, p.v_max) || !(minor > 0.0) || !(minor < major) ||
        !std::isfinite(major))
        return false;
    appendf(out, "torus { %s, %s\n", num(major).text, num(minor).text);
    put_matrix(out, Frame{{frame.row[1], frame.row[0], frame.row[2], frame.row[3]}});
    return true;
}

// The square of the parameter range in local z = 0.
bool plane(std::string& out, const SceneObject& obj, const Frame& frame)
{
    const objects::SurfaceParams& p = *obj.params;
    const double u0 = p.u_min, u1 = p.u_max, v0 = p.v_min, v1 = p.v_max;
    if (!(u0 != u1) || !(v0 != v1) || !std::isfinite(u1 - u0) || !std::isfinite(v1 - v0))
        return false;
    appendf(out, "polygon { 5, <%s, %s>, <%s, %s>, <%s, %s>, <%s, %s>, <%s, %s>\n", num(u0).text,
            num(v0).text, num(u0).text, num(v1).text, num(u1).text, num(v1).text, num(u1).text, num(v0).text,
            num(u0).text, num(v0).text);
    put_matrix(out, frame);
    return true;
}

// The patch itself, over its sixteen control points.
bool bezier_patch(std::string& out, const SceneObject& obj, const Frame& frame)
{
    const objects::BezierData& patch = obj.bezier();
    for (const view::Vector& point : patch.control_points)
        if (!std::isfinite(norm(vec(point))))
            return false;
    out += "bicubic_patch { type 1 flatness 0 u_steps 4 v_steps 4\n";
    for (size_t i = 0; i < patch.control_points.size(); ++i) {
        const Vec3 p = vec(patch.control_points[i]);
        appendf(out, "%s<%s, %s, %s>%s", i % 4 == 0 ? "  " : ", ", num(p.x).text, num(p.y).text,
                num(p.z).text, i + 1 == patch.control_points.size() ? "\n" : (i % 4 == 3 ? ",\n" : ""));
    }
    put_matrix(out, frame);
    return true;
}

// The shapes POV-Ray has; null where it has none (the object is then its mesh).
ShapeWriter shape_writer(objects::Shape shape)
{
    switch (shape) {
    case objects::Shape::Plane: return plane;
    case objects::Shape::Ellipsoid: return ellipsoid;
    case objects::Shape::Hyperboloid: return hyperboloid;
    case objects::Shape::Paraboloid: return paraboloid;
    case objects::Shape::Cone: return cone;
    case objects::Shape::Torus: return torus;
    case objects::Shape::BezierPatch: return bezier_patch;
    case objects::Shape::None:
    case objects::Shape::Polyline:
    case objects::Shape::GridSurface: return nullptr;
    }
    return nullptr;
}

// --- Meshes ---------------------------------------------------------------------------------

void put_list_head(TextSink& out, const char* name, size_t count) { out.print("  %s { %zu", name, count); }

// The mesh in world coordinates. A smooth triangle takes its corners' normals; a flat one
// (normals straddling its face) takes its face normal at all three corners, which POV-Ray
// shades as the plain triangle.
void put_mesh(TextSink& out, const ObjectMesh& mesh)
{
    out.put("mesh2 {\n");
    put_list_head(out, "vertex_vectors", mesh.vertices.size());
    for (const GridCorner& v : mesh.vertices) {
        out.put(",\n    ");
        put_vector(out, vec(v.point));
    }
    out.put("\n  }\n");

    constexpr uint32_t NONE = UINT32_MAX;
    std::vector<uint32_t> normal_of(mesh.vertices.size(), NONE);
    std::vector<Vec3> normals;
    std::vector<std::array<uint32_t, 3>> normal_indices;
    bool any_smooth = false;
    for (const MeshTriangle& t : mesh.triangles)
        any_smooth = any_smooth || t.smooth;
    if (any_smooth) {
        for (const MeshTriangle& t : mesh.triangles) {
            std::array<uint32_t, 3> n{};
            for (int k = 0; k < 3; ++k) {
                const uint32_t corner = t.corner[k];
                if (!t.smooth) {
                    if (k == 0)
                        normals.push_back(vec(t.face_normal));
                    n[k] = static_cast<uint32_t>(normals.size() - 1);
                } else {
                    if (normal_of[corner] == NONE) {
                        normal_of[corner] = static_cast<uint32_t>(normals.size());
                        normals.push_back(vec(mesh.vertices[corner].normal));
                    }
                    n[k] = normal_of[corner];
                }
            }
            normal_indices.push_back(n);
        }
        put_list_head(out, "normal_vectors", normals.size());
        for (const Vec3& n : normals) {
            out.put(",\n    ");
            put_vector(out, n);
        }
        out.put("\n  }\n");
    }
    put_list_head(out, "face_indices", mesh.triangles.size());
    for (const MeshTriangle& t : mesh.triangles)
        out.print(",\n    <%u, %u, %u>", t.corner[0], t.corner[1], t.corner[2]);
    out.put("\n  }\n");
    if (any_smooth) {
        put_list_head(out, "normal_indices", normal_indices.size());
        for (const auto& n : normal_indices)
            out.print(",\n    <%u, %u, %u>", n[0], n[1], n[2]);
        out.put("\n  }\n");
    }
}

// POV-Ray drops triangles it finds degenerate, with a warning; these have no area to draw.
void drop_arealess(ObjectMesh& mesh)
{
    std::erase_if(mesh.triangles, [](const MeshTriangle& t) {
        return t.face_normal.x == 0.0f && t.face_normal.y == 0.0f && t.face_normal.z == 0.0f;
    });
}

// --- The scene ------------------------------------------------------------------------------

void write_object(TextSink& out, const SceneObject& obj, int place)
{
    const std::string label = object_label(obj, place);
    const objects::KindDescriptor& row = objects::kind_descriptor(obj.kind);
    if (row.shape == objects::Shape::Polyline) {
        out.print("\n// %s: a polyline, which the shaded preview does not draw\n", label.c_str());
        return;
    }
    const bool drawn =
        row.shape == objects::Shape::BezierPatch ? obj.params.has_value() : drawn_params(obj) != nullptr;
    if (!drawn) {
        out.print("\n// %s: draws nothing (no parameter block or a step count below 1)\n", label.c_str());
        return;
    }
    const Frame frame = object_frame(obj);
    const ShapeWriter write = shape_writer(row.shape);
    const char* note = "its triangles in world coordinates";
    if (write) {
        std::string shape;
        if (!invertible(frame))
            note = "its frame is flat or not finite, so its triangles in world coordinates";
        else if (write(shape, obj, frame)) {
            put_heading(out, label, obj, nullptr);
            out.put(shape);
            put_texture(out, obj);
            return;
        } else
            note = "its range is not one the shape can express, so its triangles in world coordinates";
    }
    ObjectMesh mesh = export_mesh(obj);
    drop_arealess(mesh);
    if (mesh.triangles.empty()) {
        out.print("\n// %s: no triangles to draw\n", label.c_str());
        return;
    }
    put_heading(out, label, obj, note);
    put_mesh(out, mesh);
    put_texture(out, obj);
}

// The leaf name without its extension.
std::string stem_of(const std::string& name)
{
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// A name as a shell word: as it is when it is plain, else in single quotes. Control
// characters, which would end the comment line, become '?'.
std::string shell_word(const std::string& name)
{
    bool plain = !name.empty();
    std::string clean;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        clean += u < 0x20 || u == 0x7f ? '?' : c;
        plain = plain && (std::isalnum(u) || c == '.' || c == '_' || c == '-' || c == '/' || c == '+');
    }
    if (plain)
        return clean;
    std::string quoted = "'";
    for (char c : clean)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

void write_header(TextSink& out, const SceneObject& viewpoint, const std::string& name)
{
    const std::string file = name.empty() ? "scene.pov" : name;
    const double aspect = std::fabs(static_cast<double>(viewpoint.viewpoint_data().aspect_ratio));
    int height = 768;
    if (std::isfinite(aspect) && aspect >= 1.0 / 16.0 && aspect <= 16.0)
        height = std::max(1, static_cast<int>(std::lround(COMMAND_WIDTH / aspect)));
    out.put("#version 3.7;\n");
    out.print(
        "// Written by scenewright. Rendered with square pixels, at the viewpoint's aspect ratio %.6g,\n"
        "// it shows what the shaded preview shows:\n",
        static_cast<double>(viewpoint.viewpoint_data().aspect_ratio));
    out.print("//   povray +I%s +O%s +W%d +H%d File_Gamma=1.0\n", shell_word(file).c_str(),
              shell_word(stem_of(file) + ".png").c_str(), COMMAND_WIDTH, height);
    out.put("// The preview's colours are linear: File_Gamma=1.0 keeps POV-Ray from gamma-encoding them.\n"
            "// Any other size shows what a preview of that size would, stretched as the preview's is.\n\n"
            "global_settings { assumed_gamma 1.0 }\n");
}

void write_camera(TextSink& out, const SceneObject& viewpoint)
{
    PovCamera camera;
    if (!pov_camera(viewpoint, camera)) {
        out.put("\n// The viewpoint gives no view: POV-Ray's default camera.\n");
        return;
    }
    out.put("\ncamera {\n  perspective\n  location ");
    put_vector(out, vec(camera.location));
    out.put("\n  right ");
    put_vector(out, vec(camera.right));
    out.put("\n  up ");
    put_vector(out, vec(camera.up));
    out.put("\n  direction ");
    put_vector(out, vec(camera.direction));
    out.put("\n}\n");
}

} // namespace

bool pov_camera(const SceneObject& viewpoint, PovCamera& camera)
{
    // The projection of a screen of any size: the picture's width and height in pixels are
    // where the rays for x = 1/2 and y = 1/2 meet it.
    view::ViewState view;
    view.screen_width = 640;
    view.screen_height = 480;
    if (!objects::setup_view(view, viewpoint))
        return false;
    const auto& m = view.transformation.forward.m;
    // Screen X, Y and W of a direction d from the eye are k[0].d, k[1].d and k[2].d.
    const Vec3 k[3] = {{m[0][0], m[1][0], m[2][0]}, {m[0][1], m[1][1], m[2][1]}, {m[0][3], m[1][3], m[2][3]}};
    Vec3 direction, right, up;
    if (!solve(k, {0.0, 0.0, 1.0}, direction) ||
        !solve(k, {static_cast<double>(view.screen_width), 0.0, 0.0}, right) ||
        !solve(k, {0.0, static_cast<double>(view.screen_height), 0.0}, up))
        return false;
    // The matrix is a turn, a scale and the perspective, in floats: its axes are square to each
    // other but for rounding, which POV-Ray would warn of. Their noise is cleared first, then they
    // are made exactly square, keeping the direction and the lengths.
    direction = tidy(direction);
    up = tidy(up);
    right = tidy(right);
    const double length = norm(direction);
    if (!(length > 0.0) || !std::isfinite(length))
        return false;
    const Vec3 d = scaled(1.0 / length, direction);
    const Vec3 u_square = sum(up, scaled(-dot(up, d), d));
    const double u_length = norm(u_square);
    if (!(u_length > 0.0) || !std::isfinite(u_length))
        return false;
    const Vec3 u_unit = scaled(1.0 / u_length, u_square);
    const Vec3 r_square = sum(sum(right, scaled(-dot(right, d), d)), scaled(-dot(right, u_unit), u_unit));
    const double r_length = norm(r_square);
    if (!(r_length > 0.0) || !std::isfinite(r_length))
        return false;
    store(camera.location, vec(viewpoint.location));
    store(camera.direction, d);
    store(camera.up, scaled(norm(up) / length, u_unit));
    store(camera.right, scaled(norm(right) / length / r_length, r_square));
    return true;
}

bool write_pov_scene(std::FILE* file, const SceneObject& viewpoint, const SceneObject* lights,
                     const SceneObject* objects, const std::string& name)
{
    TextSink out(file);
    write_header(out, viewpoint, name);
    write_camera(out, viewpoint);
    out.put("\n");
    for (const SceneObject* light = lights; light; light = light->next) {
        out.put("light_source { ");
        put_vector(out, vec(light->location));
        out.put(" color rgb <1, 1, 1> }\n");
    }
    int place = 0;
    for (const SceneObject* obj = objects; obj; obj = obj->next)
        write_object(out, *obj, ++place);
    return out.finish();
}

} // namespace sw::exporter
