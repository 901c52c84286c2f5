// Reading scene files. Each record is read into a new object from the factory; its fields are
// parsed the way the C library's "%g" and "%d" conversions read them (leading numbers, the rest
// of the line ignored, the first field that does not parse ends the line), and a field whose
// number is missing keeps the value it had. Two cases that those conversions would store are
// refused here as well, so that no later arithmetic meets them: a real that is not finite
// ("nan", "inf", or a value beyond the float range) and an integer outside the 16-bit range.
// Such a field keeps its value, and the fields after it on the line are still read.
#include "scenefile/dialogs.h"
#include "scenefile/line_reader.h"
#include "scenefile/scene_file.h"

#include "objects/kinds.h"
#include "platform/console.h"
#include "scenefile/overloaded.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace sw::scenefile {

using objects::SceneObject;
using objects::Vector;

namespace {

// Reads reals from the start of text into the fields in order.
void parse_reals(const char* text, std::initializer_list<float*> fields)
{
    const char* p = text;
    for (float* field : fields) {
        char* end = nullptr;
        const float value = std::strtof(p, &end);
        if (end == p)
            return;
        if (std::isfinite(value))
            *field = value;
        p = end;
    }
}

void parse_vector(const char* text, Vector& v) { parse_reals(text, {&v.x, &v.y, &v.z}); }

// Reads integers from the start of text into 16-bit fields in order.
void parse_ints(const char* text, std::initializer_list<int16_t*> fields)
{
    const char* p = text;
    for (int16_t* field : fields) {
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(p, &end, 10);
        if (end == p)
            return;
        if (errno != ERANGE && value >= INT16_MIN && value <= INT16_MAX)
            *field = static_cast<int16_t>(value);
        p = end;
    }
}

// The kind on a record's first line, or -1 when it does not parse as an int.
int parse_kind(const char* text)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return -1;
    return static_cast<int>(value);
}

// The values a viewpoint record keeps where its numbers do not parse: those of the viewpoint as
// it will be when the record is applied (the scene's viewpoint, or the file's previous
// viewpoint record).
struct ViewpointSeed {
    objects::Color color;
    Vector location, direction, up, right, scale;
    objects::ViewpointData data;

    explicit ViewpointSeed(const SceneObject& viewpoint)
        : color(viewpoint.color), location(viewpoint.location), direction(viewpoint.direction),
          up(viewpoint.up), right(viewpoint.right), scale(viewpoint.scale), data(viewpoint.viewpoint_data())
    {}
    void give_to(SceneObject& record) const
    {
        record.color = color;
        record.location = location;
        record.direction = direction;
        record.up = up;
        record.right = right;
        record.scale = scale;
    }
};

class RecordReader {
public:
    RecordReader(LineReader& lines, ViewpointSeed& seed) : lines_(lines), seed_(seed) {}

    // Reads lines 2 onwards of a record into obj, whose kind is set. False when the file ends
    // inside the record.
    bool read(SceneObject& obj)
    {
        ++record_;
        if (objects::kind_descriptor(obj.kind).role == objects::SceneRole::Viewpoint)
            seed_.give_to(obj);
        for (Vector* v : {&obj.location, &obj.direction, &obj.up, &obj.right, &obj.scale}) {
            if (!line(LONG_LINE_LIMIT))
                return false;
            parse_vector(text(), *v);
        }
        if (!line(LONG_LINE_LIMIT))
            return false;
        objects::Color& c = obj.color;
        parse_reals(text(), {&c.red, &c.green, &c.blue, &c.alpha, &c.phong});
        if (!line(LONG_LINE_LIMIT))
            return false;
        if (lines_.size() == 0) {
            obj.params.reset();
        } else if (obj.params) {
            // A kind without a parameter block (viewpoint, light, polygon) ignores the line.
            objects::SurfaceParams& p = *obj.params;
            parse_reals(text(), {&p.u_min, &p.u_max, &p.v_min, &p.v_max});
            skip_reals_then_ints(4, {&p.u_steps, &p.v_steps});
            // The dialogs admit at most 255 steps; a file may hold up to 32767, which would
            // make every redraw walk a billion cells. Such a count is taken as 255, and said so.
            const std::pair<char, int16_t*> counts[] = {{'U', &p.u_steps}, {'V', &p.v_steps}};
            for (const auto& [name, steps] : counts) {
                if (*steps > STEPS_MAX) {
                    platform::message("Steps in %c of object %d: %d, taken as %d\n", name, record_,
                                      static_cast<int>(*steps), STEPS_MAX);
                    *steps = STEPS_MAX;
                }
            }
        }
        return read_kind_lines(obj);
    }

private:
    bool line(size_t limit) { return lines_.next(limit) != LineReader::Read::End; }
    const char* text() const { return lines_.text(); }

    // Line 8 mixes four reals and two integers; the integers are read only when the four reals
    // before them parse, as one "%g %g %g %g %d %d" conversion would.
    void skip_reals_then_ints(int reals, std::initializer_list<int16_t*> fields)
    {
        const char* p = text();
        for (int i = 0; i < reals; ++i) {
            char* end = nullptr;
            std::strtof(p, &end);
            if (end == p)
                return;
            p = end;
        }
        parse_ints(p, fields);
    }

    // The lines after the parameter line belong to the kind's extra record, and their form to
    // the record's type.
    bool read_kind_lines(SceneObject& obj)
    {
        return std::visit(Overloaded{
                              [](std::monostate&) { return true; },
                              [&](std::shared_ptr<objects::ViewpointData>&) { return read_viewpoint(obj); },
                              [&](std::shared_ptr<objects::BezierData>&) { return read_bezier(obj); },
                              [&](objects::TorusData& torus) {
                                  return read_reals_line({&torus.a, &torus.k});
                              },
                              [&](objects::CoilData& coil) {
                                  return read_reals_line({&coil.a, &coil.c, &coil.k});
                              },
                              [&](objects::SquishyData& squishy) {
                                  return read_reals_line({&squishy.a, &squishy.b, &squishy.c});
                              },
                              [&](objects::PolygonData& polygon) { return read_polygon(polygon); },
                              [&](std::unique_ptr<objects::SectorGrid>& grid) { return read_sectors(*grid); },
                          },
                          obj.extra);
    }

    bool read_reals_line(std::initializer_list<float*> fields)
    {
        if (!line(SHORT_LINE_LIMIT))
            return false;
        parse_reals(text(), fields);
        return true;
    }

    // The record gets a ViewpointData of its own; a value missing from the line keeps the
    // viewpoint's.
    bool read_viewpoint(SceneObject& obj)
    {
        if (!line(LONG_LINE_LIMIT))
            return false;
        auto data = std::make_shared<objects::ViewpointData>(seed_.data);
        parse_reals(text(), {&data->look_at.x, &data->look_at.y, &data->look_at.z, &data->dist,
                             &data->field_of_view, &data->aspect_ratio});
        obj.extra = data;
        seed_ = ViewpointSeed(obj);
        return true;
    }

    // The patch gets a net of its own, starting from the default net and tolerance.
    bool read_bezier(SceneObject& obj)
    {
        auto patch = std::make_shared<objects::BezierData>();
        patch->control_points = objects::default_bezier_net();
        if (!line(LONG_LINE_LIMIT))
            return false;
        parse_reals(text(), {&patch->subdivision_epsilon});
        for (Vector& p : patch->control_points) {
            if (!line(LONG_LINE_LIMIT))
                return false;
            parse_vector(text(), p);
        }
        obj.extra = patch;
        return true;
    }

    // A count below 0 reads no vertex lines and is kept as 0. Any larger count reads that many
    // lines, so the next record is found where it is; the record keeps every vertex (a save
    // writes them all back), while the drawing uses at most POLYGON_MAX_VERTICES.
    bool read_polygon(objects::PolygonData& polygon)
    {
        if (!line(SHORT_LINE_LIMIT))
            return false;
        parse_ints(text(), {&polygon.vertex_count, &polygon.closed});
        if (polygon.vertex_count < 0) {
            platform::message("Polygon vertex count %d is below 0: read as 0\n",
                              static_cast<int>(polygon.vertex_count));
            polygon.vertex_count = 0;
        }
        polygon.vertices.assign(static_cast<size_t>(polygon.vertex_count), Vector{});
        for (Vector& v : polygon.vertices) {
            if (!line(SHORT_LINE_LIMIT))
                return false;
            parse_vector(text(), v);
        }
        if (polygon.vertex_count > objects::POLYGON_MAX_VERTICES)
            platform::message("Polygon with %d vertices: only the first %d are drawn\n",
                              static_cast<int>(polygon.vertex_count), objects::POLYGON_MAX_VERTICES);
        return true;
    }

    // Each cell is its character's code minus that of '0'; a row shorter than the grid leaves
    // the cells it does not reach at 0.
    bool read_sectors(objects::SectorGrid& grid)
    {
        if (!line(LONG_LINE_LIMIT))
            return false;
        parse_ints(text(), {&grid.display_type});
        if (!line(LONG_LINE_LIMIT))
            return false;
        parse_reals(text(), {&grid.sector_length});
        for (auto& row : grid.cells) {
            if (!line(LONG_LINE_LIMIT))
                return false;
            const size_t n = lines_.size();
            for (size_t s = 0; s < objects::SECTOR_COUNT; ++s)
                row[s] = s < n ? static_cast<uint8_t>(text()[s] - '0') : 0;
        }
        return true;
    }

    LineReader& lines_;
    ViewpointSeed& seed_;
    int record_ = 0; // the number of the record being read, from 1 at the file's first
};

} // namespace

SceneFileContents read_scene_file(std::FILE* file, const SceneObject& viewpoint)
{
    SceneFileContents contents;
    std::rewind(file);
    LineReader lines(file);
    ViewpointSeed seed(viewpoint);
    RecordReader reader(lines, seed);
    for (;;) {
        // A last line without its line end is not a record's first line: the file ends there.
        if (lines.next(SHORT_LINE_LIMIT) != LineReader::Read::Line)
            break;
        const int kind = parse_kind(lines.text());
        if (!objects::is_valid_kind(kind)) {
            contents.status = SceneFileContents::Status::BadKind;
            contents.bad_kind = kind;
            contents.records.clear();
            break;
        }
        auto obj = objects::new_scene_object(kind);
        if (!reader.read(*obj)) {
            platform::message("Scene file ends inside a record of kind %d: that record is skipped\n", kind);
            break;
        }
        contents.records.push_back(std::move(obj));
    }
    return contents;
}

void apply_scene(SceneFileContents&& contents, SceneObject& viewpoint, objects::SceneList& objects,
                 objects::SceneList& lights, SceneObject*& current)
{
    if (contents.status != SceneFileContents::Status::Ok)
        return;
    for (auto& record : contents.records) {
        switch (objects::kind_descriptor(record->kind).role) {
        case objects::SceneRole::Viewpoint: {
            viewpoint.location = record->location;
            viewpoint.direction = record->direction;
            viewpoint.up = record->up;
            viewpoint.right = record->right;
            viewpoint.scale = record->scale;
            viewpoint.color = record->color;
            viewpoint.extra = std::move(record->extra);
            const objects::ViewpointData& data = viewpoint.viewpoint_data();
            platform::message("New focus: (%g %g %g), dist: %g\n", static_cast<double>(data.look_at.x),
                              static_cast<double>(data.look_at.y), static_cast<double>(data.look_at.z),
                              static_cast<double>(data.dist));
            break;
        }
        case objects::SceneRole::Light: lights.push_front(std::move(record)); break;
        case objects::SceneRole::Surface: current = objects.push_front(std::move(record)); break;
        }
    }
    contents.records.clear();
}

bool load_scene(std::FILE* file, SceneObject& viewpoint, objects::SceneList& objects,
                objects::SceneList& lights, SceneObject*& current)
{
    SceneFileContents contents = read_scene_file(file, viewpoint);
    if (contents.status == SceneFileContents::Status::BadKind) {
        platform::message("Bad object type: %d\n", contents.bad_kind);
        return false;
    }
    apply_scene(std::move(contents), viewpoint, objects, lights, current);
    return true;
}

} // namespace sw::scenefile
