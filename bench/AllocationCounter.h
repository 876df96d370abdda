#pragma once
// Counts heap allocations of the whole benchmark executable (AllocationCounter.cpp replaces the
// global operator new), so a benchmark can prove that its steady-state loop allocates nothing.
#include <cstddef>

namespace bench {

size_t heapAllocationCount();

// Allocations made while the scope was alive.
class AllocationScope {
public:
    AllocationScope() : m_start(heapAllocationCount()) { }
    size_t count() const { return heapAllocationCount() - m_start; }

private:
    size_t m_start;
};

} // namespace bench
