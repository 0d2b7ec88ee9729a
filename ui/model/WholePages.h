#pragma once
// An allocator for the large buffers of a sort, which are written whole as soon as
// they are made: a large one is mapped with all its pages made at once
// (MAP_POPULATE), which costs far less than a page fault for each page when it is
// first written. Small ones come from the heap as usual.
#include <sys/mman.h>

#include <cstddef>
#include <new>

namespace ui {

template <class T>
struct TWholePages {
    using value_type = T;
    static constexpr size_t MappedFrom = size_t(1) << 20; // bytes

    TWholePages() = default;
    template <class U>
    TWholePages(const TWholePages<U>&)
    {}

    T* allocate(size_t n)
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < MappedFrom)
            return static_cast<T*>(::operator new(bytes));
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n)
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < MappedFrom)
            ::operator delete(p);
        else
            ::munmap(p, bytes);
    }
    template <class U>
    bool operator==(const TWholePages<U>&) const
    {
        return true;
    }
};

} // namespace ui
