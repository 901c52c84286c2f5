// Large zero-filled buffers straight from the system, for the megabytes a render works in.
//
// A page the program touches for the first time costs a fault, and in a virtual machine a dear
// one (about 3 us here, against 0.1 us to write the page): a 1024x768 render touches some
// thousand pages. Memory asked for with `populate` comes with its pages already in place,
// mapped by the system in one call at a fraction of that cost; use it for buffers that will be
// written through. Without it pages arrive as they are first touched, which suits a buffer
// that is mostly left alone.
#pragma once

#include <cstddef>

namespace sw::platform {

class PageMemory {
public:
    PageMemory() = default;
    // bytes zero-filled bytes (none for 0); empty when the system has no memory to give.
    explicit PageMemory(size_t bytes, bool populate = false);
    ~PageMemory();
    PageMemory(PageMemory&& other) noexcept;
    PageMemory& operator=(PageMemory&& other) noexcept;
    PageMemory(const PageMemory&) = delete;
    PageMemory& operator=(const PageMemory&) = delete;

    // Maps every page not mapped yet, as populate does at allocation, now: for a thread that has
    // time for it before the memory is used. Where the system cannot, pages keep arriving as
    // they are first touched.
    void populate() const;

    void* data() const { return data_; }
    size_t size() const { return size_; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    void release();

    void* data_ = nullptr;
    size_t size_ = 0;
};

// PageMemory::populate for the whole pages inside bytes bytes at data, memory from elsewhere
// (a large vector's buffer, just reserved) that is about to be written through.
void populate_pages(void* data, size_t bytes);

} // namespace sw::platform
