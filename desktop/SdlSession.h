#pragma once
// SDL's lifetime in the launcher: the hints that must precede SDL_Init, SDL_Init itself, and
// SDL_Quit after everything else that uses SDL is gone. Also opens the window and renderer, and
// tells a missing display apart from other failures, since that one has a simple remedy.
#include "Options.h"

#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace desktop {

extern const char* const kNoDisplayMessage;

class SdlSession {
public:
    enum class Status { Ok, NoDisplay, Failed };

    explicit SdlSession(const Options& options);
    ~SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;

    Status status() const { return m_status; }
    const std::string& error() const { return m_error; } // one line when status is Failed

    SDL_Window* window() const { return m_window; }
    SDL_Renderer* renderer() const { return m_renderer; }
    // Whether the run should open an audio device (headless runs do only when SDL_AUDIODRIVER names one).
    bool soundDevice() const { return m_soundDevice; }

private:
    bool fail(Status status, std::string error);
    bool init(const Options& options);
    bool openWindow(const Options& options);

    Status m_status = Status::Ok;
    std::string m_error;
    bool m_initialised = false;
    bool m_soundDevice = true;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
};

// Whether SDL would find a display to open a window on.
bool displayAvailable();

} // namespace desktop
