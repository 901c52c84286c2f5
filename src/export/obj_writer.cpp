#include "export/obj_writer.h"

#include "export/object_mesh.h"
#include "export/text_sink.h"
#include "objects/kinds.h"

#include <vector>

namespace sw::exporter {

using objects::SceneObject;

namespace {

double d(float value) { return static_cast<double>(value); }

// Objects with nothing to show are named in a comment with the reason.
const char* why_empty(const SceneObject& obj)
{
    const objects::KindDescriptor& row = objects::kind_descriptor(obj.kind);
    if (row.shape == objects::Shape::Polyline)
        return "a polyline, no surface";
    return "no triangles (no parameter block, a step count below 1 or an empty range)";
}

// One object: its vertices, the normals its smooth triangles use, its faces. first_vertex and
// first_normal count what the file holds before it (OBJ indices start at 1 and run on).
void write_object(TextSink& out, const ObjectMesh& mesh, const std::string& label, size_t& first_vertex,
                  size_t& first_normal)
{
    out.print("o %s\nusemtl %s\n", label.c_str(), label.c_str());
    for (const GridCorner& v : mesh.vertices)
        out.print("v %.9g %.9g %.9g\n", d(v.point.x), d(v.point.y), d(v.point.z));
    // A normal only where a smooth triangle uses it: a flat triangle's corners may have none.
    constexpr size_t NONE = 0;
    std::vector<size_t> normal_of(mesh.vertices.size(), NONE);
    size_t normals = 0;
    for (const MeshTriangle& t : mesh.triangles) {
        if (!t.smooth)
            continue;
        for (uint32_t corner : t.corner) {
            if (normal_of[corner] != NONE)
                continue;
            normal_of[corner] = first_normal + ++normals - 1;
            const view::Vector& n = mesh.vertices[corner].normal;
            out.print("vn %.9g %.9g %.9g\n", d(n.x), d(n.y), d(n.z));
        }
    }
    for (const MeshTriangle& t : mesh.triangles) {
        out.put("f");
        for (uint32_t corner : t.corner) {
            if (t.smooth)
                out.print(" %zu//%zu", first_vertex + corner, normal_of[corner]);
            else
                out.print(" %zu", first_vertex + corner);
        }
        out.put("\n");
    }
    first_vertex += mesh.vertices.size();
    first_normal += normals;
}

} // namespace

bool write_obj_file(std::FILE* file, const SceneObject* objects, const std::string& library)
{
    TextSink out(file);
    out.put("# scenewright: the surfaces of the scene in world coordinates, one object each\n");
    if (!library.empty())
        out.print("mtllib %s\n", library.c_str());
    size_t first_vertex = 1;
    size_t first_normal = 1;
    int place = 0;
    for (const SceneObject* obj = objects; obj; obj = obj->next) {
        ++place;
        const std::string label = object_label(*obj, place);
        const ObjectMesh mesh = export_mesh(*obj);
        if (mesh.triangles.empty()) {
            out.print("# %s: %s\n", label.c_str(), why_empty(*obj));
            continue;
        }
        write_object(out, mesh, label, first_vertex, first_normal);
    }
    return out.finish();
}

bool write_mtl_file(std::FILE* file, const SceneObject* objects)
{
    TextSink out(file);
    out.put("# scenewright: one material per object, its colour lit as the preview lights it:\n"
            "# ambient 0.2 and diffuse 0.8 of the colour, a white highlight of exponent 20\n");
    int place = 0;
    for (const SceneObject* obj = objects; obj; obj = obj->next) {
        ++place;
        // Every surface kind gets its material, used or not: knowing whether an object has
        // triangles would take its whole tessellation again.
        if (!objects::kind_descriptor(obj->kind).has_grid)
            continue;
        const objects::Color& c = obj->color;
        out.print("\n# phong %.9g", d(c.phong));
        if (c.alpha > 0.0f)
            out.print(", alpha %.9g (the preview draws it opaque)", d(c.alpha));
        out.print("\nnewmtl %s\n", object_label(*obj, place).c_str());
        out.print("Ka %.9g %.9g %.9g\n", 0.2 * d(c.red), 0.2 * d(c.green), 0.2 * d(c.blue));
        out.print("Kd %.9g %.9g %.9g\n", d(c.red), d(c.green), d(c.blue));
        out.put("Ks 1 1 1\nNs 20\nillum 2\n");
    }
    return out.finish();
}

} // namespace sw::exporter
