// Writing scene-file records. The conversions are part of the format: "%g" for reals, "%f" for
// the Bezier lines, "%d" for integers, one character per sector cell.
#include "scenefile/overloaded.h"
#include "scenefile/scene_file.h"

#include <algorithm>
#include <cstdarg>
#include <vector>

namespace sw::scenefile {

using objects::SceneObject;

namespace {

// fprintf that remembers a failure, so a record is written through to its end and checked once.
class RecordOut {
public:
    explicit RecordOut(std::FILE* file) : file_(file) {}

    void print(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list args;
        va_start(args, format);
        if (std::vfprintf(file_, format, args) < 0)
            ok_ = false;
        va_end(args);
    }
    void put(const char* text, size_t size)
    {
        if (std::fwrite(text, 1, size, file_) != size)
            ok_ = false;
    }
    bool ok() const { return ok_; }

private:
    std::FILE* file_;
    bool ok_ = true;
};

// Widened explicitly: the formats take doubles.
double d(float value) { return static_cast<double>(value); }

void write_vector_line(RecordOut& out, const objects::Vector& v)
{
    out.print("%g %g %g\n", d(v.x), d(v.y), d(v.z));
}

void write_sector_lines(RecordOut& out, const objects::SectorGrid& grid)
{
    out.print("%d\n", static_cast<int>(grid.display_type));
    out.print("%g\n", d(grid.sector_length));
    // The 180 rows go out as one block.
    constexpr size_t row_bytes = objects::SECTOR_COUNT + 1;
    char rows[objects::SECTOR_RADIALS * row_bytes];
    char* p = rows;
    for (const auto& cells : grid.cells) {
        for (int s = 0; s < objects::SECTOR_COUNT; ++s)
            *p++ = static_cast<char>(cells[s] + '0');
        *p++ = '\n';
    }
    out.put(rows, sizeof rows);
}

// The count written is the number of vertex lines that follow, so the file stays in step even
// if the record holds fewer vertices than its count says.
void write_polygon_lines(RecordOut& out, const objects::PolygonData& polygon)
{
    const int stored = static_cast<int>(polygon.vertices.size());
    const int count = std::clamp(static_cast<int>(polygon.vertex_count), 0, stored);
    out.print("%d %d\n", count, static_cast<int>(polygon.closed));
    for (int i = 0; i < count; ++i)
        write_vector_line(out, polygon.vertices[static_cast<size_t>(i)]);
}

// The lines of the kind's extra record; a kind without one has none.
void write_kind_lines(RecordOut& out, const SceneObject& obj)
{
    std::visit(
        Overloaded{
            [](const std::monostate&) {},
            [&](const std::shared_ptr<objects::ViewpointData>& data) {
                out.print("%g %g %g %g %g %g\n", d(data->look_at.x), d(data->look_at.y), d(data->look_at.z),
                          d(data->dist), d(data->field_of_view), d(data->aspect_ratio));
            },
            [&](const std::shared_ptr<objects::BezierData>& patch) {
                out.print("%f\n", d(patch->subdivision_epsilon));
                for (const objects::Vector& p : patch->control_points)
                    out.print("%f %f %f\n", d(p.x), d(p.y), d(p.z));
            },
            [&](const objects::TorusData& torus) { out.print("%g %g\n", d(torus.a), d(torus.k)); },
            [&](const objects::CoilData& coil) { out.print("%g %g %g\n", d(coil.a), d(coil.c), d(coil.k)); },
            [&](const objects::SquishyData& squishy) {
                out.print("%g %g %g\n", d(squishy.a), d(squishy.b), d(squishy.c));
            },
            [&](const objects::PolygonData& polygon) { write_polygon_lines(out, polygon); },
            [&](const std::unique_ptr<objects::SectorGrid>& grid) { write_sector_lines(out, *grid); },
        },
        obj.extra);
}

} // namespace

bool write_scene_object(const SceneObject& obj, std::FILE* file)
{
    RecordOut out(file);
    out.print("%d\n", static_cast<int>(obj.kind));
    write_vector_line(out, obj.location);
    write_vector_line(out, obj.direction);
    write_vector_line(out, obj.up);
    write_vector_line(out, obj.right);
    write_vector_line(out, obj.scale);
    const objects::Color& c = obj.color;
    out.print("%g %g %g %g %g\n", d(c.red), d(c.green), d(c.blue), d(c.alpha), d(c.phong));
    if (obj.params) {
        const objects::SurfaceParams& p = *obj.params;
        out.print("%g %g %g %g %d %d\n", d(p.u_min), d(p.u_max), d(p.v_min), d(p.v_max),
                  static_cast<int>(p.u_steps), static_cast<int>(p.v_steps));
    } else {
        out.put("\n", 1);
    }
    write_kind_lines(out, obj);
    return out.ok();
}

bool write_scene(std::FILE* file, const SceneObject& viewpoint, const SceneObject* objects,
                 const SceneObject* lights)
{
    // Each list is written from its tail: loading puts every record at the head of its list, so
    // a file read into an empty scene and saved again is the same file.
    std::vector<const SceneObject*> members;
    auto write_from_tail = [&](const SceneObject* head) {
        members.clear();
        for (const SceneObject* obj = head; obj; obj = obj->next)
            members.push_back(obj);
        bool ok = true;
        for (auto it = members.rbegin(); it != members.rend() && ok; ++it)
            ok = write_scene_object(**it, file);
        return ok;
    };
    return write_scene_object(viewpoint, file) && write_from_tail(objects) && write_from_tail(lights);
}

} // namespace sw::scenefile
