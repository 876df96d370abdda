#pragma once
// Sound effects by id, on SDL_mixer. Without an audio device, or when a file is missing, the
// player stays silent and logs it once; the app never notices.
#include <cstddef>
#include <map>
#include <set>
#include <vector>
#include <string>
#include <utility>

struct Mix_Chunk;

namespace rt {

class SoundPlayer {
public:
    // Relative paths are looked up in QZ_ASSETS_DIR when set, else in "../assets" beside the
    // executable's directory (where the build puts them).
    SoundPlayer();
    explicit SoundPlayer(std::string assetsDirectory);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    void setAssetsDirectory(std::string dir) { m_assetsDir = std::move(dir); }
    const std::string& assetsDirectory() const { return m_assetsDir; }

    // Loads a file (relative to the assets directory or absolute) under an id. Returns whether the
    // effect can sound; the id is known to the player either way.
    bool load(const std::string& id, const std::string& path);
    bool isLoaded(const std::string& id) const;
    // Length of a loaded effect in seconds as the device plays it; 0 when it is not loaded.
    double durationSeconds(const std::string& id) const;
    // Plays the effect once at a volume from 0 to 1. Unknown ids and mute are silent.
    void play(const std::string& id, double volume = 1.0);
    // Mute also silences effects that are already playing.
    void setMuted(bool muted);
    bool muted() const { return m_muted; }
    void stopAll();
    bool hasAudioDevice() const { return m_open; }
    // Ids played so far, most recent last, with their volumes (tests read this). It holds what the
    // app asked to be heard: every play of a known id while not muted, whether or not this
    // machine has an audio device or the file, so app tests see the same on every machine. Muted
    // plays and ids never given to load() are not recorded. Only the last kHistoryLimit are kept.
    struct Played {
        std::string id;
        double volume;
    };
    const std::vector<Played>& history() const { return m_history; }
    static constexpr std::size_t kHistoryLimit = 256;

private:
    void open();
    std::string resolve(const std::string& path) const;
    void logOnce(std::set<std::string>& seen, const std::string& key, const std::string& line);

    bool m_open = false;
    bool m_audioSubsystem = false;
    bool m_muted = false;
    bool m_loggedNoDevice = false;
    std::string m_assetsDir;
    std::map<std::string, Mix_Chunk*> m_chunks;
    std::set<std::string> m_known;
    std::set<std::string> m_loggedFiles;
    std::set<std::string> m_loggedIds;
    std::vector<Played> m_history;
};

} // namespace rt
