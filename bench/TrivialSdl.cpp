// The yardstick of the launcher's start-up (bench/startup.py): the least a headless SDL program
// does to show a frame, with the launcher's own headless settings (offscreen video, the software
// renderer, no OpenGL under the framebuffer): init, a window, a renderer, one cleared frame
// presented, quit.
#include <SDL.h>

#include <cstdlib>

int main(int, char**)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        return 1;
    SDL_Window* window = SDL_CreateWindow("qz", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960, SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer)
        return 1;
    SDL_SetRenderDrawColor(renderer, 0x38, 0x99, 0x68, 0xff);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
