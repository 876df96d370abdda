#pragma once
// Hands the pages of freed heap memory back to the system. The C library keeps what the program
// frees for its next allocations, and after a screen's full-screen rasters and text surfaces are
// gone the heap is mostly holes, so the process stays as large as its largest screen made it.
// It costs about a millisecond on a heap of some tens of megabytes: call it after much was freed.
namespace rt {

void giveBackFreedMemory();

} // namespace rt
