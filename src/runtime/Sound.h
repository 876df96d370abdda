#pragma once
// Sound effects by id, on SDL_mixer. Without an audio device, or when a file is missing, the
// player stays silent and logs it once; the app never notices.
//
// Effects registered with loadInBackground are decoded on a worker thread (SoundDecoder.h), so
// registering them does not hold up the first frame; the first play of an effect not decoded yet
// decodes (or waits for) it, so it still sounds. The device's buffer is short, which keeps both
// the delay before an effect starts and the close at exit short.
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <vector>
#include <string>
#include <utility>

struct Mix_Chunk;

namespace rt {

class SoundDecoder;

class SoundPlayer {
public:
    // Relative paths are looked up in QZ_ASSETS_DIR when set, else in "../assets" beside the
    // executable's directory (where the build puts them).
    SoundPlayer();
    explicit SoundPlayer(std::string assetsDirectory);
    // A player that opens no audio device: every play is recorded in the history and heard
    // nowhere. Headless runs use it, so they neither pay for a device nor wait for it to close.
    struct WithoutDevice { };
    SoundPlayer(std::string assetsDirectory, WithoutDevice);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    void setAssetsDirectory(std::string dir) { m_assetsDir = std::move(dir); }
    const std::string& assetsDirectory() const { return m_assetsDir; }

    // Loads a file (relative to the assets directory or absolute) under an id. Returns whether the
    // effect can sound; the id is known to the player either way.
    bool load(const std::string& id, const std::string& path);
    // Registers the effect like load() and decodes it on the worker thread. A file that turns out
    // missing or not audio is logged once, when its result arrives.
    void loadInBackground(const std::string& id, const std::string& path);
    // These wait for a background decode of the id.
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

    // Sample frames per device buffer: about 6 ms at 44.1 kHz.
    static constexpr int kBufferFrames = 256;

private:
    void open();
    // Takes over decoded effects: every finished one, and the id's own (waiting for it) if given.
    void adoptDecoded(const std::string* id) const;
    void adopt(std::string id, Mix_Chunk* chunk, const std::string& file, const std::string& error) const;
    std::string resolve(const std::string& path) const;
    static void logOnce(std::set<std::string>& seen, const std::string& key, const std::string& line);

    bool m_open = false;
    bool m_audioSubsystem = false;
    bool m_muted = false;
    bool m_loggedNoDevice = false;
    std::string m_assetsDir;
    mutable std::map<std::string, Mix_Chunk*> m_chunks;
    std::set<std::string> m_known;
    mutable std::set<std::string> m_loggedFiles;
    std::set<std::string> m_loggedIds;
    std::vector<Played> m_history;
    std::unique_ptr<SoundDecoder> m_decoder; // made by the first loadInBackground
};

} // namespace rt
