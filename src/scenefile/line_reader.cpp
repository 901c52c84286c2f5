#include "scenefile/line_reader.h"

#include <algorithm>

namespace sw::scenefile {

namespace {
constexpr size_t READ_BLOCK = 1 << 16;
}

LineReader::LineReader(std::FILE* file) : file_(file), buffer_(READ_BLOCK) {}

bool LineReader::refill()
{
    fill_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    pos_ = 0;
    return fill_ > 0;
}

LineReader::Read LineReader::next(size_t limit)
{
    limit = std::min(limit, MAX_LIMIT);
    size_ = 0;
    bool cut = false;
    bool any = false;
    for (;;) {
        const int c = get();
        if (c == EOF) {
            line_[size_] = '\0';
            return any ? Read::LineWithoutEnd : Read::End;
        }
        any = true;
        if (c == '\n')
            break;
        if (size_ < limit)
            line_[size_++] = static_cast<char>(c);
        else
            cut = true;
    }
    if (!cut && size_ > 0 && line_[size_ - 1] == '\r')
        --size_;
    line_[size_] = '\0';
    return Read::Line;
}

} // namespace sw::scenefile
