// Line input for the scene-file reader: whole lines with a length limit, read through a buffer
// of its own so that any byte (a zero byte included) is taken as it comes.
#pragma once

#include <cstdio>

namespace sw::scenefile {

class LineReader {
public:
    enum class Read {
        Line,           // a line and its line end
        LineWithoutEnd, // the last line of the file, cut off by the end of the file
        End,            // the end of the file (or a read error) before any character
    };

    explicit LineReader(std::FILE* file);

    // Reads the next line, keeping at most `limit` characters (at most MAX_LIMIT) and discarding
    // the rest of a longer line. A "\r" before the line end belongs to the line end. The line is
    // then text(), zero-terminated: like the C library's conversions, parsing stops at a zero byte.
    Read next(size_t limit);
    const char* text() const { return line_; }
    size_t size() const { return size_; }

    static constexpr size_t MAX_LIMIT = 254;
    // Bytes taken from the file at a time; the reader is made once per file, so the block is part
    // of it rather than a heap block of its own.
    static constexpr size_t READ_BLOCK = 4096;

private:
    bool refill();

    std::FILE* file_;
    char buffer_[READ_BLOCK];
    size_t pos_ = 0;
    size_t fill_ = 0;
    char line_[MAX_LIMIT + 1] = {};
    size_t size_ = 0;
};

} // namespace sw::scenefile
