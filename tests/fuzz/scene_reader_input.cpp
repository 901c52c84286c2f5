// The scene_reader target: the reader alone. The input is read from memory into a fresh
// viewpoint and lists, what reading promises is checked on the result, and the scene is written
// to memory and read back. No session, no screen, no file, so that thousands of inputs a second
// reach the reader's own corners: numbers at the edge of each field, records cut anywhere, step
// counts, polygon counts, sector rows and Bezier nets.
#include "fuzz/fuzz_inputs.h"
#include "fuzz/sector_cells.h"

#include "objects/scene_object.h"
#include "platform/console.h"
#include "scenefile/scene_file.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sw::fuzz {

namespace {

using objects::SceneObject;

// A load puts every record at the head of its list and a save writes each list from its tail, so
// one round trip gives the first text back (T2 == T1).
constexpr int ROUND_TRIPS_TO_FIRST_TEXT = 1;

// The round trip's promise. texts[0] is T1, the input read and written; texts[i] is texts[i - 1]
// read into a fresh scene and written again.
bool round_trip_gives_first_text(const std::vector<std::string>& texts)
{
    return texts[ROUND_TRIPS_TO_FIRST_TEXT] == texts[0];
}

// The reader's messages (a record cut short, a polygon count) are not what is checked here.
class DiscardingConsole : public platform::Console {
public:
    void write(std::string_view) override {}
    std::optional<std::string> read_line() override { return std::nullopt; }
    std::optional<int> read_key() override { return std::nullopt; }
    void leave_graphics() override {}
    void return_to_graphics() override {}
    bool in_graphics() const override { return false; }
    void present(const platform::Screen&) override {}
    void show_progress(const platform::Screen&) override {}
};

// Says which promise did not hold, for whoever looks at the failing input.
bool broken(const char* promise)
{
    std::fprintf(stderr, "scenewright fuzz: scene_reader: %s\n", promise);
    return false;
}

// A fresh scene as the program starts with one: the factory's viewpoint and no objects or lights.
struct Scene {
    std::unique_ptr<SceneObject> viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);
    objects::SceneList objects;
    objects::SceneList lights;
    SceneObject* current = nullptr;
};

bool finite(std::initializer_list<float> values)
{
    for (const float value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

bool finite(const objects::Vector& v) { return finite({v.x, v.y, v.z}); }

// The reader refuses a real that is not finite, so every real a record holds is finite, whether
// the file gave it or the field kept its default.
bool reals_finite(const SceneObject& obj)
{
    const objects::Color& c = obj.color;
    if (!finite(obj.location) || !finite(obj.direction) || !finite(obj.up) || !finite(obj.right) ||
        !finite(obj.scale) || !finite({c.red, c.green, c.blue, c.alpha, c.phong}))
        return false;
    if (obj.params && !finite({obj.params->u_min, obj.params->u_max, obj.params->v_min, obj.params->v_max}))
        return false;
    switch (obj.kind) {
    case objects::OBJ_VIEWPOINT: {
        const objects::ViewpointData& data = obj.viewpoint_data();
        return finite(data.look_at) && finite({data.dist, data.field_of_view, data.aspect_ratio});
    }
    case objects::OBJ_BEZIER:
        for (const objects::Vector& p : obj.bezier().control_points)
            if (!finite(p))
                return false;
        return finite({obj.bezier().subdivision_epsilon});
    case objects::OBJ_TORUS: return finite({obj.torus().a, obj.torus().k});
    case objects::OBJ_COIL: return finite({obj.coil().a, obj.coil().c, obj.coil().k});
    case objects::OBJ_SQUISHY: return finite({obj.squishy().a, obj.squishy().b, obj.squishy().c});
    case objects::OBJ_POLYGON:
        for (const objects::Vector& v : obj.polygon().vertices)
            if (!finite(v))
                return false;
        return true;
    case objects::OBJ_SECTORS: return finite({obj.sectors().sector_length});
    default: return true;
    }
}

// What read_scene_file promises of one record.
bool record_keeps_promises(const SceneObject& obj)
{
    if (!objects::is_valid_kind(obj.kind))
        return broken("a record has a kind outside 0 to 13");
    const bool without_params = obj.kind == objects::OBJ_VIEWPOINT || obj.kind == objects::OBJ_LIGHT ||
                                obj.kind == objects::OBJ_POLYGON;
    if (without_params && obj.params)
        return broken("a viewpoint, light or polygon record has a parameter block");
    // A viewpoint and a Bezier patch read from a file get records of their own.
    if (obj.kind == objects::OBJ_VIEWPOINT &&
        std::get<std::shared_ptr<objects::ViewpointData>>(obj.extra) == objects::shared_viewpoint_data())
        return broken("a viewpoint record shares the factory's viewpoint data");
    if (obj.kind == objects::OBJ_BEZIER &&
        std::get<std::shared_ptr<objects::BezierData>>(obj.extra) == objects::shared_bezier_data())
        return broken("a Bezier record shares the factory's patch");
    if (obj.kind == objects::OBJ_SECTORS && !std::get<std::unique_ptr<objects::SectorGrid>>(obj.extra))
        return broken("a sector grid record has no grid");
    // A count below 0 is kept as 0; any other count reads that many vertices and keeps them all.
    if (obj.kind == objects::OBJ_POLYGON) {
        const objects::PolygonData& polygon = obj.polygon();
        if (polygon.vertex_count < 0)
            return broken("a polygon's vertex count is below 0");
        if (polygon.vertices.size() != static_cast<size_t>(polygon.vertex_count))
            return broken("a polygon keeps a different number of vertices than its count");
    }
    if (!reals_finite(obj))
        return broken("a record holds a real that is not finite");
    return true;
}

struct RecordCounts {
    int viewpoints = 0;
    int lights = 0;
    int surfaces = 0;
};

// Stream buffers of the harness's own: the C library would allocate one for every stream, and
// with the sanitizers on, fresh heap blocks are a good part of the time an input takes. One stream
// is open at a time.
char stream_buffer[BUFSIZ];

// A stream that reads the bytes.
std::FILE* open_bytes(const char* data, size_t size)
{
    static char nothing = 0; // the empty input may come without a buffer
    std::FILE* file = fmemopen(size > 0 ? const_cast<char*>(data) : &nothing, size, "r");
    if (file)
        std::setvbuf(file, stream_buffer, _IOFBF, sizeof stream_buffer);
    return file;
}

// Reads the bytes into the fresh scene with read_scene_file and apply_scene, checking what each
// promises. records_out gets the number of records the file gave (0 for a bad kind line).
bool read_into(Scene& scene, const char* data, size_t size, int& records_out)
{
    std::FILE* file = open_bytes(data, size);
    if (!file)
        return broken("fmemopen failed");
    scenefile::SceneFileContents contents = scenefile::read_scene_file(file, *scene.viewpoint);
    std::fclose(file);

    if (contents.status == scenefile::SceneFileContents::Status::BadKind) {
        if (!contents.records.empty())
            return broken("a bad kind line left records to apply");
        if (objects::is_valid_kind(contents.bad_kind))
            return broken("a bad kind line names a valid kind");
    }
    RecordCounts counts;
    for (const auto& record : contents.records) {
        if (!record_keeps_promises(*record))
            return false;
        switch (record->kind) {
        case objects::OBJ_VIEWPOINT: ++counts.viewpoints; break;
        case objects::OBJ_LIGHT: ++counts.lights; break;
        default: ++counts.surfaces; break;
        }
    }
    records_out = static_cast<int>(contents.records.size());
    const SceneObject* last_surface = nullptr;
    for (const auto& record : contents.records)
        if (record->kind != objects::OBJ_VIEWPOINT && record->kind != objects::OBJ_LIGHT)
            last_surface = record.get();

    scenefile::apply_scene(std::move(contents), *scene.viewpoint, scene.objects, scene.lights, scene.current);

    // Every light and surface is in its list, and the last surface read is current.
    if (scene.lights.size() != counts.lights || scene.objects.size() != counts.surfaces)
        return broken("the lists do not hold the records read");
    for (const SceneObject* light = scene.lights.head(); light; light = light->next)
        if (light->kind != objects::OBJ_LIGHT)
            return broken("the light list holds something other than a light");
    for (const SceneObject* obj = scene.objects.head(); obj; obj = obj->next)
        if (obj->kind == objects::OBJ_LIGHT || obj->kind == objects::OBJ_VIEWPOINT)
            return broken("the object list holds a light or a viewpoint");
    if (scene.current != last_surface || scene.current != scene.objects.head())
        return broken("the current object is not the last surface read");
    // The viewpoint takes the last viewpoint record's values, or stays the factory's.
    const bool own_data = std::get<std::shared_ptr<objects::ViewpointData>>(scene.viewpoint->extra) !=
                          objects::shared_viewpoint_data();
    if (own_data != (counts.viewpoints > 0))
        return broken("the viewpoint's data is not what the viewpoint records gave");
    if (!reals_finite(*scene.viewpoint))
        return broken("the viewpoint holds a real that is not finite");
    return true;
}

// A stream that appends what is written to a string; the string keeps its capacity from one input
// to the next.
ssize_t append_to_text(void* text, const char* bytes, size_t size)
{
    static_cast<std::string*>(text)->append(bytes, size);
    return static_cast<ssize_t>(size);
}

// The scene as the program saves it, written to memory.
bool write_text(const Scene& scene, std::string& text)
{
    text.clear();
    const cookie_io_functions_t appending{nullptr, append_to_text, nullptr, nullptr};
    std::FILE* file = fopencookie(&text, "w", appending);
    if (!file)
        return broken("fopencookie failed");
    std::setvbuf(file, stream_buffer, _IOFBF, sizeof stream_buffer);
    const bool written =
        scenefile::write_scene(file, *scene.viewpoint, scene.objects.head(), scene.lights.head());
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        return broken("writing the scene to memory failed");
    return true;
}

bool check_input(const uint8_t* data, size_t size)
{
    Scene first;
    int records = 0;
    if (!read_into(first, reinterpret_cast<const char*>(data), size, records))
        return false;

    // The writer gives the viewpoint and every object and light one record each, and each text
    // reads back whole into a fresh scene.
    const int scene_records = 1 + first.objects.size() + first.lights.size();
    static std::vector<std::string> texts(ROUND_TRIPS_TO_FIRST_TEXT + 1); // capacity kept between inputs
    if (!write_text(first, texts[0]))
        return false;
    for (size_t i = 1; i < texts.size(); ++i) {
        Scene again;
        if (!read_into(again, texts[i - 1].data(), texts[i - 1].size(), records))
            return false;
        if (records != scene_records || again.objects.size() != first.objects.size() ||
            again.lights.size() != first.lights.size())
            return broken("the scene written did not read back whole");
        if (!write_text(again, texts[i]))
            return false;
        // Reading and writing is a function of the text alone: a text that one round trip gives
        // back unchanged, every further round trip gives back unchanged too, so they are not made.
        if (texts[i] == texts[i - 1]) {
            for (size_t j = i + 1; j < texts.size(); ++j)
                texts[j] = texts[i];
            break;
        }
    }
    if (!has_carriage_return_cell(first.objects.head()) && !round_trip_gives_first_text(texts))
        return broken("the scene written and read back is not written as the same text");
    return true;
}

} // namespace

bool run_scene_reader_input(const uint8_t* data, size_t size)
{
    DiscardingConsole quiet;
    platform::set_message_console(&quiet);
    const bool ok = check_input(data, size);
    platform::set_message_console(nullptr);
    return ok;
}

} // namespace sw::fuzz
