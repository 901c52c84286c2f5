// A scene read from a file under examples/, as the program reads it at start-up, for the
// exporters' tests.
#pragma once

#include "export/export_formats.h"
#include "objects/scene_object.h"
#include "scenefile/scene_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace sw::exporter {

struct LoadedScene {
    std::unique_ptr<objects::SceneObject> viewpoint = objects::new_scene_object(objects::OBJ_VIEWPOINT);
    objects::SceneList objects;
    objects::SceneList lights;

    SceneRef ref() const { return {*viewpoint, lights.head(), objects.head()}; }
    // The objects in list order, the order every writer takes them in.
    std::vector<const objects::SceneObject*> in_order() const
    {
        std::vector<const objects::SceneObject*> out;
        for (const objects::SceneObject* obj = objects.head(); obj; obj = obj->next)
            out.push_back(obj);
        return out;
    }
};

inline LoadedScene load_example(const std::string& name)
{
    LoadedScene scene;
    const std::string path = std::string(EXAMPLES_DIR) + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (!file) {
        ADD_FAILURE() << "cannot open " << path;
        return scene;
    }
    objects::SceneObject* current = nullptr;
    test::MessageCapture quiet; // "New focus: ..."
    EXPECT_TRUE(scenefile::load_scene(file, *scene.viewpoint, scene.objects, scene.lights, current)) << path;
    std::fclose(file);
    return scene;
}

} // namespace sw::exporter
