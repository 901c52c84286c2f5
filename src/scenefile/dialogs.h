// The parameter dialogs: each prints a prompt showing the current value, reads one console line
// and changes the value only when the line gives the full count of numbers and, where a range
// applies, lies in it. Anything else, an empty line or the end of input included, keeps the
// value; only the prompts documented as asking again repeat, and none of them repeats once the
// input has ended. The caller has left graphics mode and returns to it afterwards.
#pragma once

#include "objects/scene_object.h"
#include "platform/console.h"

namespace sw::scenefile {

inline constexpr int STEPS_MIN = 1;
inline constexpr int STEPS_MAX = 255;
inline constexpr int POLYGON_SEGMENTS_MIN = 1;
inline constexpr int POLYGON_SEGMENTS_MAX = 31;
inline constexpr float SECTOR_LENGTH_LIMIT = 10.0f; // exclusive; the length must also be above 0

// Origin, scale, then the rotations in degrees; an accepted rotation answer rebuilds direction,
// up and right from the standard axes, replacing any earlier turning.
void ask_object_placement(platform::Console& console, objects::SceneObject& obj);
void ask_light_origin(platform::Console& console, objects::SceneObject& obj);
// The u/v range (where the kind's row asks it: coil and squishy), then the step counts (1 to
// 255); nothing for an object without a parameter block.
void ask_surface_range(platform::Console& console, objects::SceneObject& obj);
// Red, green and blue, with alpha when four numbers are given; then phong (0 to 1).
void ask_colors(platform::Console& console, objects::SceneObject& obj);
// The dialog of the object's extra record, or nothing for the kinds that have none.
void ask_kind_values(platform::Console& console, objects::SceneObject& obj);
// Every dialog of the object as its kind's row lists them: the placement (the frame, or a
// light's origin), the surface range, the kind's values, then the colours where the row asks.
void ask_object_dialogs(platform::Console& console, objects::SceneObject& obj);

void ask_viewpoint_values(platform::Console& console, objects::SceneObject& obj);
void ask_subdivision_epsilon(platform::Console& console, objects::SceneObject& obj);
void ask_torus_values(platform::Console& console, objects::SceneObject& obj);
void ask_coil_values(platform::Console& console, objects::SceneObject& obj);
// The count (1 to 31), each vertex, then one key for closed. The new vertices replace the old
// ones only once all of them are entered; if the input ends first the polygon stays as it was.
void ask_polygon_vertices(platform::Console& console, objects::SceneObject& obj);
void ask_squishy_values(platform::Console& console, objects::SceneObject& obj);
// Sector length, display type, then rows of cells by radial number until an answer that is not
// a radial 0 to 179.
void ask_sector_grid(platform::Console& console, objects::SceneObject& obj);

} // namespace sw::scenefile
