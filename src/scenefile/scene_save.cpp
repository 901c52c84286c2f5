// Saving a scene so that a failure never costs the file that was there: the file is written
// whole or not at all (platform/output_file.h).
#include "scenefile/scene_file.h"

#include "platform/console.h"
#include "platform/output_file.h"

#include <cerrno>
#include <cstring>

namespace sw::scenefile {

using objects::SceneObject;

namespace {

constexpr size_t WRITE_BUFFER_BYTES = 1 << 16;

} // namespace

SaveStatus save_scene(const std::string& name, const SceneObject& viewpoint, const SceneObject* objects,
                      const SceneObject* lights)
{
    int error = 0;
    const platform::WriteStatus status = platform::write_whole_file(
        name, "w",
        [&](std::FILE* file) {
            std::setvbuf(file, nullptr, _IOFBF, WRITE_BUFFER_BYTES);
            return write_scene(file, viewpoint, objects, lights);
        },
        &error);
    switch (status) {
    case platform::WriteStatus::Written: return SaveStatus::Saved;
    case platform::WriteStatus::CannotOpen: return SaveStatus::CannotOpen;
    case platform::WriteStatus::WriteFailed: break;
    }
    platform::message("Failed to write scene file: %s (%s)\n", name.c_str(), std::strerror(error));
    return SaveStatus::WriteFailed;
}

} // namespace sw::scenefile
