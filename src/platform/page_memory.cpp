/*
 * Anonymous private mappings come back from the system zero-filled and are unmapped on destruction
 * or move-assignment. A move leaves the source empty. populate_pages does nothing where
 * MADV_POPULATE_WRITE is not defined.
 */
#include "platform/page_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include <utility>

namespace sw::platform {

PageMemory::PageMemory(size_t bytes, bool populate)
{
    if (bytes == 0)
        return;
    const int flags = MAP_PRIVATE | MAP_ANONYMOUS | (populate ? MAP_POPULATE : 0);
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, flags, -1, 0);
    if (p == MAP_FAILED)
        return;
    data_ = p;
    size_ = bytes;
}

PageMemory::~PageMemory() { release(); }

void PageMemory::populate() const { populate_pages(data_, size_); }

void populate_pages(void* data, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<uintptr_t>(data);
    // Only whole pages inside the range are advised: first rounds up and end rounds down. With
    // 4096-byte pages, 8900 bytes from address 100 cover only 4096..8192.
    const uintptr_t first = (begin + page - 1) / page * page;
    const uintptr_t end = (begin + bytes) / page * page;
    if (data && end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

PageMemory::PageMemory(PageMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0))
{}

PageMemory& PageMemory::operator=(PageMemory&& other) noexcept
{
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void PageMemory::release()
{
    if (data_)
        munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
}

} // namespace sw::platform
