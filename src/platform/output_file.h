// A file written whole or not at all. A regular target (or one that does not exist yet) is
// written into a temporary file beside it, which is renamed over the target only when every write
// and the close succeeded: a failure leaves the file that was there as it was, and nothing
// half-written ever carries the target's name. A symbolic link to a regular file stays a link;
// the file it points to is replaced. Anything else (a device such as /dev/full or /dev/stdout, a
// pipe, a link that leads nowhere) is opened and written in place, since a rename would replace
// the node rather than write to it.
//
// The new file keeps the permissions of the file it replaces, or gets those fopen would give a
// new one. A regular file this user may not write is refused, as fopen would refuse it. Several
// processes may write beside each other in one folder at once: each temporary file has a name
// of its own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace sw::platform {

// How the temporary file takes the place of a regular target at commit.
enum class Replace : uint8_t {
    // Renamed over it: at every moment the name holds the old file or the new one.
    Atomically,
    // The old file removed, then the new one renamed into the free name: never half-written,
    // but for a moment not there. ext4 writes a file's data to the disk at once when a rename
    // replaces another file (so that a crash cannot leave it empty), which makes a rename over a
    // picture of megabytes wait milliseconds for the disk; a picture written at every render
    // is written this way instead.
    RemovingTheOldFirst,
};

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // An open file that was not committed is abandoned.
    ~OutputFile();

    // Opens the file for writing with the stdio mode ("w", "wb"). False, with error() set,
    // when the file (or the temporary file beside it) cannot be created.
    bool open(const std::string& name, const char* mode, Replace replace = Replace::Atomically);
    // The stream to write into; null unless open.
    std::FILE* stream() const { return file_; }
    // Flushes and closes the stream, then gives the temporary file the target's name. False,
    // with error() set, when a write, the close or the rename failed; the temporary file is
    // gone then, and a regular target is as it was.
    bool commit();
    // Closes the stream and removes the temporary file (a file written in place stays as far
    // as it got).
    void abandon();
    // The errno of the failure that open or commit reported.
    int error() const { return error_; }

private:
    std::FILE* file_ = nullptr;
    std::string temp_;   // empty when written in place
    std::string target_; // what temp_ is renamed to
    Replace replace_ = Replace::Atomically;
    int error_ = 0;
};

enum class WriteStatus {
    Written,
    CannotOpen,  // nothing was written
    WriteFailed, // a write, the close or the rename failed; a regular target is unchanged
};

// Opens the file as OutputFile does, calls write with its stream and commits it. write returns
// false when a write failed (errno telling why, or EIO is taken). *error gets the errno of a
// failure, and errno holds it too.
WriteStatus write_whole_file(const std::string& name, const char* mode,
                             const std::function<bool(std::FILE*)>& write, int* error = nullptr);

} // namespace sw::platform
