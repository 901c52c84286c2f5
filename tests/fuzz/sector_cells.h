// The one value of a sector cell that a scene file can give but the format cannot carry back.
#pragma once

#include "objects/scene_object.h"

#include <cstdint>

namespace sw::fuzz {

// A sector cell is written as its value plus '0'. The one the format cannot carry is a carriage
// return (a scene file can give one, since the reader takes any character as a cell) in the last
// cell of a row: it reads back as part of the line end, so that cell comes back as 0. True when
// a sector grid of the list (from its head) holds such a cell.
inline bool has_carriage_return_cell(const objects::SceneObject* objects)
{
    constexpr auto carriage_return = static_cast<uint8_t>('\r' - '0');
    for (const objects::SceneObject* obj = objects; obj; obj = obj->next) {
        if (obj->kind != objects::OBJ_SECTORS)
            continue;
        for (const auto& row : obj->sectors().cells)
            if (row[objects::SECTOR_COUNT - 1] == carriage_return)
                return true;
    }
    return false;
}

} // namespace sw::fuzz
