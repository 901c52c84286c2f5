// A scene with one object of every surface kind, laid out on a grid in front of the factory
// viewpoint, for the benchmarks.
#pragma once

#include "objects/scene_object.h"

#include <cstdint>

namespace sw::bench {

// Builds one object for each of the twelve kinds in kinds. Each is pushed to the front, so the
// list holds them in the reverse of the array's order. A steps of 0 or less leaves every object's
// own u and v step counts.
inline objects::SceneList every_kind_scene(int16_t steps = 0)
{
    using namespace objects;
    SceneList list;
    const ObjectKind kinds[] = {OBJ_BEZIER,  OBJ_ELLIPSOID, OBJ_HYPERBOLOID, OBJ_PARABOLOID,
                                OBJ_PLANE,   OBJ_TORUS,     OBJ_COIL,        OBJ_HYPERBOLIC_PARABOLOID,
                                OBJ_POLYGON, OBJ_SQUISHY,   OBJ_SECTORS,     OBJ_CONE};
    int k = 0;
    for (ObjectKind kind : kinds) {
        auto obj = new_scene_object(kind);
        // Four to a row, 3 apart in the z = 0 plane: k = 0 lands at (-4.5, 3), k = 3 at (4.5, 3),
        // k = 4 at (-4.5, 0) and k = 11 at (4.5, -3).
        obj->location = {-4.5f + 3.0f * static_cast<float>(k % 4), 3.0f - 3.0f * static_cast<float>(k / 4),
                         0.0f};
        obj->scale = {0.8f, 0.8f, 0.8f};
        // Objects without a parameter block keep their factory state.
        if (obj->params && steps > 0) {
            obj->params->u_steps = steps;
            obj->params->v_steps = steps;
        }
        if (kind == OBJ_POLYGON) {
            obj->polygon().vertices = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
            obj->polygon().vertex_count = 4;
            obj->polygon().closed = 1;
        }
        if (kind == OBJ_SECTORS) {
            obj->sectors().sector_length = 1.2f;
            // A cell is set when (r / 10 + c / 4) % 3 is 0, so whole blocks of 10 radials by 4
            // sectors switch together; r = 0..9 with c = 0..3 are all set.
            for (int r = 0; r < SECTOR_RADIALS; ++r)
                for (int c = 0; c < SECTOR_COUNT; ++c)
                    obj->sectors().cells[r][c] = static_cast<uint8_t>((r / 10 + c / 4) % 3 == 0);
        }
        // Overrides the common 0.8 scale set above.
        if (kind == OBJ_SQUISHY)
            obj->scale = {0.25f, 0.25f, 0.12f};
        list.push_front(std::move(obj));
        ++k;
    }
    return list;
}

} // namespace sw::bench
