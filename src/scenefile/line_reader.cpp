#include "scenefile/line_reader.h"

#include <algorithm>
#include <cstring>

namespace sw::scenefile {

LineReader::LineReader(std::FILE* file) : file_(file) {}

bool LineReader::refill()
{
    fill_ = std::fread(buffer_, 1, READ_BLOCK, file_);
    pos_ = 0;
    return fill_ > 0;
}

LineReader::Read LineReader::next(size_t limit)
{
    limit = std::min(limit, MAX_LIMIT);
    size_ = 0;
    bool cut = false;
    bool any = false;
    // The line is taken a run of the block at a time: up to its line end, or up to the end of
    // the block when the line goes on in the next one.
    for (;;) {
        if (pos_ == fill_ && !refill()) {
            line_[size_] = '\0';
            return any ? Read::LineWithoutEnd : Read::End;
        }
        any = true;
        const char* run = buffer_ + pos_;
        const size_t available = fill_ - pos_;
        const auto* end = static_cast<const char*>(std::memchr(run, '\n', available));
        const size_t length = end ? static_cast<size_t>(end - run) : available;
        const size_t kept = std::min(length, limit - size_);
        std::memcpy(line_ + size_, run, kept);
        size_ += kept;
        cut = cut || kept < length;
        pos_ += length;
        if (end) {
            ++pos_; // the line end
            break;
        }
    }
    if (!cut && size_ > 0 && line_[size_ - 1] == '\r')
        --size_;
    line_[size_] = '\0';
    return Read::Line;
}

} // namespace sw::scenefile
