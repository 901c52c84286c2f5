/*
 * Open either writes the target in place or creates a temporary file in the target's folder, and
 * records which in temp_ and target_. Commit flushes, closes and renames that file over the
 * target, while abandon closes it and deletes it. Callers open, write through stream(), then
 * commit or abandon; the destructor abandons anything left open. write_whole_file runs that
 * sequence around one callback.
 */
#include "platform/output_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace sw::platform {

namespace {

namespace fs = std::filesystem;

// The mode a newly created file gets from fopen: 0666 less the process's umask.
mode_t default_file_mode()
{
    // umask can only be read by setting it, so it is set to 0 and put straight back. With umask
    // 022, 0666 & ~022 gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// A stdio failure need not set errno (it is zeroed before the calls), so EIO is reported instead
// and a failure never reads as 0.
int last_error() { return errno != 0 ? errno : EIO; }

} // namespace

OutputFile::~OutputFile() { abandon(); }

bool OutputFile::open(const std::string& name, const char* mode, Replace replace)
{
    abandon();
    error_ = 0;
    replace_ = replace;
    fs::path target = name;
    struct stat st;
    const bool exists = ::stat(name.c_str(), &st) == 0;
    struct stat link;
    const bool is_link = ::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    // stat follows links and lstat does not, so a device, a link to one, or a link whose target is
    // missing all end up written in place.
    const bool in_place = (exists && !S_ISREG(st.st_mode)) || (is_link && !exists);
    // Checked before any temporary file exists, because a rename needs only folder permission and
    // would otherwise replace a file the user cannot write.
    if (!in_place && exists && ::access(name.c_str(), W_OK) != 0) {
        error_ = errno;
        return false;
    }
    // The temporary file goes beside the file the link resolves to, so the rename replaces that
    // file and the link survives.
    if (!in_place && is_link) {
        std::error_code ec;
        fs::path resolved = fs::canonical(target, ec);
        if (ec) {
            error_ = ec.value();
            return false;
        }
        target = resolved;
    }
    if (in_place) {
        errno = 0;
        file_ = std::fopen(name.c_str(), mode);
        if (!file_) {
            error_ = last_error();
            return false;
        }
        target_ = name;
        return true;
    }

    if (!target.has_filename()) {
        error_ = EISDIR;
        return false;
    }
    if (target.filename().string().size() > NAME_MAX) {
        error_ = ENAMETOOLONG;
        return false;
    }
    if (target.parent_path().empty())
        target = fs::path(".") / target;
    std::string temp = (target.parent_path() / ".scenewright-XXXXXX").string();
    // mkstemp fills in the XXXXXX in place and creates the file exclusively.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error_ = last_error();
        return false;
    }
    ::fchmod(fd, exists ? (st.st_mode & 07777) : default_file_mode());
    // temp_ is not set yet, so abandon would not see this file: the descriptor and the file are
    // removed here.
    file_ = ::fdopen(fd, mode);
    if (!file_) {
        error_ = last_error();
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    temp_ = std::move(temp);
    target_ = target.string();
    return true;
}

bool OutputFile::commit()
{
    if (!file_)
        return false;
    errno = 0;
    int error = 0;
    // The first error is kept; a later close error does not replace it.
    if (std::fflush(file_) != 0 || std::ferror(file_))
        error = last_error();
    if (std::fclose(file_) != 0 && error == 0)
        error = last_error();
    file_ = nullptr;
    if (!temp_.empty()) {
        if (error == 0 && replace_ == Replace::RemovingTheOldFirst)
            ::unlink(target_.c_str()); // a failure here leaves the rename to replace it
        if (error == 0 && std::rename(temp_.c_str(), target_.c_str()) != 0)
            error = last_error();
        if (error != 0)
            ::unlink(temp_.c_str());
        temp_.clear();
    }
    error_ = error;
    return error == 0;
}

void OutputFile::abandon()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

WriteStatus write_whole_file(const std::string& name, const char* mode,
                             const std::function<bool(std::FILE*)>& write, int* error)
{
    OutputFile file;
    if (!file.open(name, mode)) {
        errno = file.error();
        if (error)
            *error = errno;
        return WriteStatus::CannotOpen;
    }
    errno = 0;
    if (!write(file.stream())) {
        const int failure = last_error();
        // errno is taken before abandon, whose close and unlink may change it.
        file.abandon();
        errno = failure;
        if (error)
            *error = failure;
        return WriteStatus::WriteFailed;
    }
    if (!file.commit()) {
        errno = file.error();
        if (error)
            *error = errno;
        return WriteStatus::WriteFailed;
    }
    return WriteStatus::Written;
}

} // namespace sw::platform
