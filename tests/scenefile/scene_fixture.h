// A scene to load into: the viewpoint (with a ViewpointData of its own, so that no test
// touches the factory's shared record), the two lists and the current object.
#pragma once

#include "scenefile/scene_file.h"

#include "support/scene_builders.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace sw::scenefile {

class SceneFixture : public ::testing::Test {
protected:
    SceneFixture() : viewpoint(objects::new_scene_object(objects::OBJ_VIEWPOINT))
    {
        viewpoint->extra = std::make_shared<objects::ViewpointData>();
    }

    // Loads the text as a scene file; the messages printed go to messages.text().
    bool load(const std::string& text)
    {
        test::InputFile file(text);
        return load_scene(file.get(), *viewpoint, objects, lights, current);
    }

    std::vector<const objects::SceneObject*> members(const objects::SceneList& list) const
    {
        std::vector<const objects::SceneObject*> out;
        for (const objects::SceneObject* p = list.head(); p; p = p->next)
            out.push_back(p);
        return out;
    }

    test::MessageCapture messages;
    std::unique_ptr<objects::SceneObject> viewpoint;
    objects::SceneList objects;
    objects::SceneList lights;
    objects::SceneObject* current = nullptr;
};

// The lines of a record of the kind with the default surface frame and colour, then `rest`
// (line 8 onwards).
inline std::string surface_record(int kind, const std::string& rest)
{
    return std::to_string(kind) + "\n0 0 0\n0 1 0\n0 0 1\n1 0 0\n1 1 1\n1 1 1 0 1\n" + rest;
}

inline std::string light_record(const std::string& location)
{
    return "1\n" + location + "\n0 0 1\n0 1 0\n1 0 0\n1 1 1\n1 1 1 0 1\n\n";
}

} // namespace sw::scenefile
