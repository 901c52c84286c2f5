// The dialogs of the values that belong to one kind: the viewpoint's view values, the Bezier
// tolerance, the torus, coil and squishy coefficients, a polygon's vertices and a sector
// grid's cells. Each reads lines of up to KIND_REPLY_LIMIT characters.
#include "scenefile/dialog_input.h"
#include "scenefile/dialogs.h"

#include <cmath>
#include <initializer_list>
#include <new>
#include <string>
#include <vector>

namespace sw::scenefile {

using objects::SceneObject;
using platform::Console;
using view::Vector;

namespace {

// The direction `right` takes when it has none of its own (a length of 0, left by an earlier
// aspect ratio of 0): perpendicular to up and direction, on the side the default frame has it
// (up (0, 1, 0) and direction (0, 0, 1) give (1, 0, 0)); (1, 0, 0) when up and direction are
// parallel too.
Vector unit_right_of(const SceneObject& viewpoint)
{
    Vector across = view::cross(viewpoint.up, viewpoint.direction);
    return view::try_normalize(across) ? across : Vector{1.0f, 0.0f, 0.0f};
}

// Stores the aspect ratio and makes `right` aspect_ratio times as long as `up`, keeping its
// direction. An answer that would make `right` overflow is refused like one that doesn't parse.
void set_aspect_ratio(SceneObject& viewpoint, objects::ViewpointData& data, float aspect_ratio)
{
    Vector right = viewpoint.right;
    float right_length = view::length(right);
    if (!view::has_direction(right_length)) {
        right = unit_right_of(viewpoint);
        right_length = 1.0f;
    }
    const float up_length = view::length(viewpoint.up);
    const float factor = aspect_ratio * up_length / right_length;
    const Vector rescaled{right.x * factor, right.y * factor, right.z * factor};
    if (!std::isfinite(factor) || !view::is_finite(rescaled))
        return;
    data.aspect_ratio = aspect_ratio;
    viewpoint.right = rescaled;
}

struct NamedValue {
    char name;
    float* value;
};

// "Value of a: %f : " for each coefficient in turn.
void ask_named_values(Console& console, std::initializer_list<NamedValue> values)
{
    for (const NamedValue& v : values) {
        const std::string prompt = std::string("Value of ") + v.name + ": %f : ";
        ask_real(console, KIND_REPLY_LIMIT, prompt.c_str(), *v.value);
    }
}

} // namespace

void ask_viewpoint_values(Console& console, SceneObject& obj)
{
    auto* record = std::get_if<std::shared_ptr<objects::ViewpointData>>(&obj.extra);
    if (!record || !*record)
        return;
    objects::ViewpointData& data = **record;
    ask_real(console, KIND_REPLY_LIMIT, "Field of view    : %f : ", data.field_of_view);
    float aspect_ratio = data.aspect_ratio;
    if (ask_real(console, KIND_REPLY_LIMIT, "Aspect Ratio: %f : ", aspect_ratio))
        set_aspect_ratio(obj, data, aspect_ratio);
    ask_vector(console, KIND_REPLY_LIMIT, "Look at: <%f, %f, %f> : ", data.look_at);
}

void ask_subdivision_epsilon(Console& console, SceneObject& obj)
{
    // Factory-made patches share one record: the answer changes the tolerance of them all.
    auto* record = std::get_if<std::shared_ptr<objects::BezierData>>(&obj.extra);
    if (!record || !*record)
        return;
    ask_real(console, KIND_REPLY_LIMIT, "Subdivision Epsilon: %f : ", (*record)->subdivision_epsilon);
}

void ask_torus_values(Console& console, SceneObject& obj)
{
    if (auto* torus = std::get_if<objects::TorusData>(&obj.extra))
        ask_named_values(console, {{'a', &torus->a}, {'k', &torus->k}});
}

void ask_coil_values(Console& console, SceneObject& obj)
{
    if (auto* coil = std::get_if<objects::CoilData>(&obj.extra))
        ask_named_values(console, {{'a', &coil->a}, {'c', &coil->c}, {'k', &coil->k}});
}

void ask_squishy_values(Console& console, SceneObject& obj)
{
    if (auto* squishy = std::get_if<objects::SquishyData>(&obj.extra))
        ask_named_values(console, {{'a', &squishy->a}, {'b', &squishy->b}, {'c', &squishy->c}});
}

void ask_polygon_vertices(Console& console, SceneObject& obj)
{
    auto* polygon = std::get_if<objects::PolygonData>(&obj.extra);
    if (!polygon)
        return;

    int count = 0;
    for (;;) {
        console.write("How many segments? ");
        const std::optional<std::string> reply = read_reply(console, KIND_REPLY_LIMIT);
        if (!reply)
            return; // no count can come any more: the polygon stays as it was
        if (scan_integer(*reply, count) && count >= POLYGON_SEGMENTS_MIN && count <= POLYGON_SEGMENTS_MAX)
            break;
    }

    std::vector<Vector> vertices;
    try {
        vertices.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        console.write("Failed to allocate the segment list\n");
        return;
    }
    for (int i = 0; i < count; ++i) {
        for (;;) {
            console.printf("Vertex (%2d): ", i + 1);
            const std::optional<std::string> reply = read_reply(console, KIND_REPLY_LIMIT);
            if (!reply)
                return; // the input ended part-way: the polygon stays as it was
            float xyz[3];
            if (scan_vector_reals(*reply, xyz, 3) == 3) {
                vertices[static_cast<size_t>(i)] = {xyz[0], xyz[1], xyz[2]};
                break;
            }
            console.write("Must be 3 coordinates per vertex\n");
        }
    }
    polygon->vertex_count = static_cast<int16_t>(count);
    polygon->vertices = std::move(vertices);

    console.write("Is the polygon closed [Y]/N?");
    const std::optional<int> key = console.read_key();
    if (key)
        polygon->closed = (*key == 'n' || *key == 'N') ? 0 : 1;
}

void ask_sector_grid(Console& console, SceneObject& obj)
{
    auto* record = std::get_if<std::unique_ptr<objects::SectorGrid>>(&obj.extra);
    if (!record || !*record)
        return;
    objects::SectorGrid& grid = **record;

    // A reply that is no number keeps the value and goes on; a number out of range asks again.
    for (;;) {
        console.printf("Sector Length: %g : ", static_cast<double>(grid.sector_length));
        const std::optional<std::string> reply = read_reply(console, KIND_REPLY_LIMIT);
        float length = 0.0f;
        if (!reply || scan_reals(*reply, &length, 1) != 1)
            break;
        if (length > 0.0f && length < SECTOR_LENGTH_LIMIT) {
            grid.sector_length = length;
            break;
        }
    }
    for (;;) {
        console.printf("Display Type: %d : ", static_cast<int>(grid.display_type));
        const std::optional<std::string> reply = read_reply(console, KIND_REPLY_LIMIT);
        int type = 0;
        if (!reply || !scan_integer(*reply, type))
            break;
        if (type == 0 || type == 1) {
            grid.display_type = static_cast<int16_t>(type);
            break;
        }
    }

    for (;;) {
        console.write("Radial # (cr to end): ");
        const std::optional<std::string> reply = read_reply(console, KIND_REPLY_LIMIT);
        int radial = 0;
        if (!reply || !scan_integer(*reply, radial) || radial < 0 || radial >= objects::SECTOR_RADIALS)
            return;
        console.write("Enter sector: ");
        const std::optional<std::string> row = read_reply(console, KIND_REPLY_LIMIT);
        if (!row)
            continue;
        if (row->size() != static_cast<size_t>(objects::SECTOR_COUNT)) {
            console.printf("Wrong # of sectors: %d, must be %d\n", static_cast<int>(row->size()),
                           objects::SECTOR_COUNT);
            continue;
        }
        for (int i = 0; i < objects::SECTOR_COUNT; ++i) {
            const char cell = (*row)[static_cast<size_t>(i)];
            if (cell == '0' || cell == '1')
                grid.cells[radial][i] = static_cast<uint8_t>(cell - '0');
            else
                console.printf("Bad value at sector %d: '%c'\n", i, cell);
        }
    }
}

} // namespace sw::scenefile
