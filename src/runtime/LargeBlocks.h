#pragma once
// SDL's large blocks (window framebuffers, surfaces, textures: a megabyte and more) in memory
// the kernel may back with 2 MiB pages. A fresh block is otherwise filled in 4 KiB page by page,
// one fault each, and SDL clears every surface it makes: on a virtual machine a fault costs
// about 10 us, so a 540x960 raster took 5 ms in faults alone before a pixel was drawn. One
// large page is one fault. Smaller blocks, and everything else, stay with the C library.
namespace rt {

// Routes SDL's allocations through the large-block allocator. Call before SDL_Init; blocks that
// SDL allocated earlier are still freed by the C library.
void useLargePagesForSdlBlocks();

} // namespace rt
