#pragma once
// Sound effects by id, on SDL_mixer. Without an audio device, or when a file is missing, the
// player stays silent and logs it once; the app never notices.
//
// Effects registered with loadInBackground are decoded on a worker thread (SoundDecoder.h), so
// registering them does not hold up the first frame; the first play of an effect not decoded yet
// decodes (or waits for) it, so it still sounds. The device's buffer is short, which keeps both
// the delay before an effect starts and the close at exit short.
//
// The device is opened when the first effect is loaded or played, not with the player: loading
// SDL_mixer with its decoders (some sixty shared libraries) and opening the device take about 10 ms.
// Effects registered with loadInBackground before then have it opened on a thread of its own, so
// the app's thread goes on building its first screen meanwhile; anything else waits for the open.
//
// An open device keeps a thread waking for every buffer, even paused and silent (about 170 times a
// second). So the device is closed once nothing has played for a moment, by a timer of the player's
// own (the close waits out the device's buffers, which the app's thread should not), and opened
// again by the next play or load before it starts: opening takes well under a millisecond, so no
// effect is late or lost. The decoded effects outlive the device; it reopens in the same format.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>
#include <string>
#include <thread>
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

    // From now on background loads wait, unopened, until openInBackground (or anything that needs
    // the device) starts the opening: the launcher opens it once its first frame is shown, so the
    // mixer's libraries are not loaded while that frame is made (a dlopen on another thread makes
    // every thread the app starts meanwhile wait for it).
    void openLater() { m_openLater = true; }
    // Starts opening the device in the background, if it is not open or opening already.
    void openInBackground() { startOpening(); }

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
    bool hasAudioDevice() const
    {
        openNow();
        return m_usable;
    }
    // Whether the device is open at the moment (it closes while nothing plays).
    bool deviceOpen() const;
    // The mixer channels playing now, none while the device is closed. Asked under the player's
    // lock: the closer thread may close the device at any moment, and the mixer's channel table
    // is gone while it is closed.
    std::vector<int> playingChannels() const;
    // Closes the device when no effect plays and nothing is being decoded; returns whether it is
    // closed now. The player's closer thread calls it a moment after the last effect ends; tests
    // call it directly.
    bool closeDeviceIfSilent();
    // How long after the last effect's end the device closes, and how often the closer looks again
    // while something still plays.
    static constexpr int kIdleCloseMs = 500;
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
    void open(); // on the opener thread, or on the caller's in the browser build
    // Starts opening the device in the background, once; the app's thread only.
    void startOpening() const;
    // Waits for the opening (starting it first) and logs what it had to say; the app's thread only.
    void openNow() const;
    void loadInBackgroundOpen(const std::string& id, const std::string& path);
    bool ensureOpenLocked(); // opens the device again after an idle close; false when it cannot
    bool closeIfSilentLocked();
    double secondsOf(const Mix_Chunk* chunk) const; // how long the device plays it
    // The device closes kIdleCloseMs after `seconds` from now, unless a later effect ends later.
    void closeAfterLocked(double seconds);
    void runCloser();
    // Takes over decoded effects: every finished one, and the id's own (waiting for it) if given.
    void adoptDecoded(const std::string* id) const;
    void adopt(std::string id, Mix_Chunk* chunk, const std::string& file, const std::string& error) const;
    std::string resolve(const std::string& path) const;
    static void logOnce(std::set<std::string>& seen, const std::string& key, const std::string& line);

    bool m_usable = false; // a device opened once: effects can be heard
    bool m_open = false; // the device is open now
    bool m_audioSubsystem = false;
    int m_frequency = 0, m_channels = 0; // the device's format, kept while it is closed
    unsigned short m_format = 0;
    // The closer thread sleeps until m_closeAt (forever when it is not set). The mutex guards the
    // mixer and the open state between it and the app's thread. SDL_mixer keeps one device and one
    // channel table per process, so every player shares it: one player's closer must not free the
    // table while another plays or halts a channel.
    std::mutex& m_deviceMutex;
    std::condition_variable m_closerWake;
    std::chrono::steady_clock::time_point m_closeAt;
    bool m_closeSet = false;
    bool m_stopCloser = false;
    std::thread m_closer;
    bool m_muted = false;
    bool m_loggedNoDevice = false;
    std::string m_assetsDir;
    mutable std::map<std::string, Mix_Chunk*> m_chunks;
    std::set<std::string> m_known;
    mutable std::set<std::string> m_loggedFiles;
    std::set<std::string> m_loggedIds;
    std::vector<Played> m_history;
    std::unique_ptr<SoundDecoder> m_decoder; // made by the first loadInBackground

    // The opening: whether this player opens a device at all, and whether it started. While the
    // opener runs, background loads wait in m_loadsWhileOpening (under m_openingMutex), and the
    // lines it would log wait in m_openLog, so that the log's sinks only hear the app's thread.
    bool m_wantsDevice = false;
    bool m_openLater = false;
    mutable bool m_openStarted = false;
    mutable std::thread m_opener;
    mutable std::mutex m_openingMutex;
    bool m_opening = false;
    std::vector<std::pair<std::string, std::string>> m_loadsWhileOpening;
    mutable std::vector<std::string> m_openLog;
};

} // namespace rt
