#include "export/stl_writer.h"

#include "export/object_mesh.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace sw::exporter {

using objects::SceneObject;

namespace {

void put_u32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void put_vector(std::vector<uint8_t>& out, const view::Vector& v)
{
    put_u32(out, std::bit_cast<uint32_t>(v.x));
    put_u32(out, std::bit_cast<uint32_t>(v.y));
    put_u32(out, std::bit_cast<uint32_t>(v.z));
}

} // namespace

bool write_stl_file(std::FILE* file, const SceneObject* objects)
{
    // The count comes before the triangles and the file may be a pipe: every mesh is made first.
    std::vector<ObjectMesh> meshes;
    uint64_t count = 0;
    for (const SceneObject* obj = objects; obj; obj = obj->next) {
        meshes.push_back(export_mesh(*obj));
        count += meshes.back().triangles.size();
    }
    if (count > UINT32_MAX)
        return false; // more than the format can count

    // The header, not starting with "solid", which would mark a text STL, then the count.
    uint8_t head[STL_HEADER_BYTES + 4];
    std::memset(head, ' ', STL_HEADER_BYTES);
    const char title[] = "scenewright binary STL: world coordinates";
    std::memcpy(head, title, sizeof title - 1);
    for (int i = 0; i < 4; ++i)
        head[STL_HEADER_BYTES + i] = static_cast<uint8_t>(count >> (8 * i));
    bool ok = std::fwrite(head, 1, sizeof head, file) == sizeof head;

    std::vector<uint8_t> bytes;
    for (const ObjectMesh& mesh : meshes) {
        bytes.clear();
        bytes.reserve(mesh.triangles.size() * STL_TRIANGLE_BYTES);
        for (const MeshTriangle& t : mesh.triangles) {
            put_vector(bytes, t.face_normal);
            for (uint32_t corner : t.corner)
                put_vector(bytes, mesh.vertices[corner].point);
            bytes.push_back(0);
            bytes.push_back(0);
        }
        if (ok && !bytes.empty())
            ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    return std::fflush(file) == 0 && ok && !std::ferror(file);
}

} // namespace sw::exporter
