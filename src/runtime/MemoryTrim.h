#pragma once
// Hands the pages of freed heap memory back to the system. The C library keeps what the program
// frees for its next allocations, and after a screen's full-screen rasters and text surfaces are
// gone the heap is mostly holes, so the process stays as large as its largest screen made it.
// It costs about a millisecond on a heap of some tens of megabytes: call it after much was freed.
namespace rt {

void giveBackFreedMemory();
// Threads started from now on allocate from the heap the main thread uses, instead of arenas of
// their own: what a worker allocates (a raster made ahead) and the main thread frees then goes
// back into the one heap that giveBackFreedMemory trims best, not into an arena that keeps it.
void shareOneHeap();

} // namespace rt
