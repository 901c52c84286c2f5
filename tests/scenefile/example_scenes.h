// The sample scenes under examples/, built in code: the examples are exactly what the scene
// writer makes of these.
#pragma once

#include "objects/scene_object.h"

#include <memory>
#include <string>

namespace sw::scenefile {

struct ExampleScene {
    std::unique_ptr<objects::SceneObject> viewpoint;
    objects::SceneList objects;
    objects::SceneList lights;
};

// One object of every surface kind laid out in a 4 by 3 grid that fills the default view of a
// 640x480 screen, and two lights.
ExampleScene every_kind_example();
// A torus and a two-turn coil side by side.
ExampleScene torus_coil_example();
// A Bezier patch with a net of its own: a wave, tilted towards the eye.
ExampleScene bezier_example();
// A sector grid with a pattern of filled cells.
ExampleScene sectors_example();

} // namespace sw::scenefile
