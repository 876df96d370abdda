// A preload library for the launcher's timing scripts (bench/startup.py, bench/idle.sh): it wraps
// SDL_RenderPresent and writes one line per present to standard error,
//   "probe: present N T"   (N counts from 1, T = CLOCK_MONOTONIC in milliseconds),
// so a script reading the launcher's log sees when frames went up beside the app's own lines.
// Used as LD_PRELOAD=.../libqz_present_probe.so; it changes nothing else.
#include <dlfcn.h>

#include <cstdio>
#include <ctime>

struct SDL_Renderer;

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer)
{
    using Present = void (*)(SDL_Renderer*);
    static Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    static unsigned long count = 0;
    if (real)
        real(renderer);
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "probe: present %lu %.3f\n", ++count, now.tv_sec * 1e3 + now.tv_nsec / 1e6);
}
