#pragma once
// Sound effects by id, on SDL_mixer. Without an audio device, or when a file is missing, the
// player stays silent and logs it once; the app never notices.
#include <map>
#include <vector>
#include <string>

struct Mix_Chunk;

namespace rt {

class SoundPlayer {
public:
    SoundPlayer();
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Loads a file (relative to the assets directory or absolute) under an id.
    bool load(const std::string& id, const std::string& path);
    bool isLoaded(const std::string& id) const;
    // Plays the effect once at a volume from 0 to 1. Unknown ids and mute are silent.
    void play(const std::string& id, double volume = 1.0);
    void setMuted(bool muted);
    bool muted() const { return m_muted; }
    void stopAll();
    bool hasAudioDevice() const { return m_open; }
    // Ids played so far, most recent last, with their volumes (tests read this).
    struct Played {
        std::string id;
        double volume;
    };
    const std::vector<Played>& history() const { return m_history; }

private:
    bool m_open = false;
    bool m_muted = false;
    bool m_loggedNoDevice = false;
    std::map<std::string, Mix_Chunk*> m_chunks;
    std::vector<Played> m_history;
};

} // namespace rt
