// Saving a scene so that a failure never costs the file that was there: a regular target is
// replaced by renaming a complete temporary file over it; a device or pipe is written in place,
// since renaming would replace the device node rather than write to it.
#include "scenefile/scene_file.h"

#include "platform/console.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace sw::scenefile {

using objects::SceneObject;

namespace {

constexpr size_t WRITE_BUFFER_BYTES = 1 << 16;

struct Scene {
    const SceneObject& viewpoint;
    const SceneObject* objects;
    const SceneObject* lights;
};

// Writes the scene into an open stream and closes it; the errno of the first failure, or 0.
int write_and_close(std::FILE* file, const Scene& scene)
{
    std::setvbuf(file, nullptr, _IOFBF, WRITE_BUFFER_BYTES);
    int error = 0;
    if (!write_scene(file, scene.viewpoint, scene.objects, scene.lights) || std::fflush(file) != 0)
        error = errno != 0 ? errno : EIO;
    if (std::fclose(file) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    return error;
}

SaveStatus report_failure(const std::string& name, int error)
{
    platform::message("Failed to write scene file: %s (%s)\n", name.c_str(), std::strerror(error));
    return SaveStatus::WriteFailed;
}

SaveStatus save_in_place(const std::string& name, const Scene& scene)
{
    std::FILE* file = std::fopen(name.c_str(), "w");
    if (!file)
        return SaveStatus::CannotOpen;
    errno = 0;
    const int error = write_and_close(file, scene);
    return error == 0 ? SaveStatus::Saved : report_failure(name, error);
}

// The mode a newly created file gets from fopen: 0666 less the process's umask.
mode_t default_file_mode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

SaveStatus save_by_rename(const std::string& name, std::filesystem::path target, const Scene& scene,
                          const struct stat* existing)
{
    std::string temp = (target.parent_path() / ".scenewright-save-XXXXXX").string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return SaveStatus::CannotOpen;
    ::fchmod(fd, existing ? (existing->st_mode & 07777) : default_file_mode());
    std::FILE* file = ::fdopen(fd, "w");
    if (!file) {
        ::close(fd);
        ::unlink(temp.c_str());
        return SaveStatus::CannotOpen;
    }
    errno = 0;
    int error = write_and_close(file, scene);
    if (error == 0 && std::rename(temp.c_str(), target.c_str()) != 0)
        error = errno != 0 ? errno : EIO;
    if (error != 0) {
        ::unlink(temp.c_str());
        // A name too long for the file system can't be created: the prompt asks again.
        if (error == ENAMETOOLONG)
            return SaveStatus::CannotOpen;
        return report_failure(name, error);
    }
    return SaveStatus::Saved;
}

} // namespace

SaveStatus save_scene(const std::string& name, const SceneObject& viewpoint, const SceneObject* objects,
                      const SceneObject* lights)
{
    const Scene scene{viewpoint, objects, lights};
    struct stat st;
    const bool exists = ::stat(name.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
        return save_in_place(name, scene);
    // A symbolic link to a file keeps being a link: the file it points to is replaced.
    std::filesystem::path target = name;
    std::error_code ec;
    if (exists && std::filesystem::is_symlink(std::filesystem::symlink_status(target, ec))) {
        std::filesystem::path resolved = std::filesystem::canonical(target, ec);
        if (!ec)
            target = resolved;
    }
    if (!target.has_filename())
        return SaveStatus::CannotOpen;
    if (target.parent_path().empty())
        target = std::filesystem::path(".") / target;
    return save_by_rename(name, target, scene, exists ? &st : nullptr);
}

} // namespace sw::scenefile
