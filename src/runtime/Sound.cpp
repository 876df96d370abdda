#include "Sound.h"

#include "AssetsDirectory.h"
#include "Log.h"
#include "MixerLibrary.h"
#include "SoundDecoder.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace rt {

namespace {

// Enough for a burst of effects (a strum over bubbles over a wave) without cutting any off.
constexpr int kChannels = 16;

#if !defined(__EMSCRIPTEN__)
// One opening at a time in the process: SDL's audio subsystem is not started from two threads at once.
std::mutex& openingSequenceMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}
#endif

std::mutex& mixerMutex()
{
    static auto* mutex = new std::mutex; // never destroyed: a player may outlive static destruction
    return *mutex;
}

} // namespace

SoundPlayer::SoundPlayer()
    : SoundPlayer(defaultAssetsDirectory())
{
}

SoundPlayer::SoundPlayer(std::string assetsDirectory)
    : m_deviceMutex(mixerMutex())
    , m_assetsDir(std::move(assetsDirectory))
    , m_wantsDevice(true)
{
}

void SoundPlayer::startOpening() const
{
    if (m_openStarted || !m_wantsDevice)
        return;
    m_openStarted = true;
    auto* self = const_cast<SoundPlayer*>(this);
#if defined(__EMSCRIPTEN__)
    self->open();
#else
    {
        std::lock_guard lock(m_openingMutex);
        self->m_opening = true;
    }
    m_opener = std::thread([self] {
        {
            std::lock_guard sequence(openingSequenceMutex());
            self->open();
        }
        // Loads that came while the device opened are queued in the order they came; later ones
        // wait for this, so none overtakes an earlier load of its id.
        std::lock_guard lock(self->m_openingMutex);
        for (const auto& [id, path] : self->m_loadsWhileOpening)
            self->loadInBackgroundOpen(id, path);
        self->m_loadsWhileOpening.clear();
        self->m_opening = false;
    });
#endif
}

void SoundPlayer::openNow() const
{
    startOpening();
    if (m_opener.joinable())
        m_opener.join();
    for (const std::string& line : std::exchange(m_openLog, {}))
        devLog(line);
}

SoundPlayer::SoundPlayer(std::string assetsDirectory, WithoutDevice)
    : m_deviceMutex(mixerMutex())
    , m_assetsDir(std::move(assetsDirectory))
{
    devLog("sound: no audio device in this run; effects are heard nowhere");
    m_loggedNoDevice = true;
}

void SoundPlayer::open()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_openLog.push_back(std::string("sound: no audio device (") + SDL_GetError() + "); effects are silent");
        m_loggedNoDevice = true;
        return;
    }
    m_audioSubsystem = true;
    std::string error;
    if (!loadMixerLibrary(&error)) {
        m_openLog.push_back("sound: cannot load SDL_mixer (" + error + "); effects are silent");
        m_loggedNoDevice = true;
        return;
    }
    std::lock_guard lock(m_deviceMutex);
    mixer().Init(MIX_INIT_MP3);
    if (mixer().OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, kBufferFrames) != 0) {
        m_openLog.push_back(std::string("sound: cannot open audio (") + Mix_GetError() + "); effects are silent");
        m_loggedNoDevice = true;
        return;
    }
    m_open = m_usable = true;
    mixer().AllocateChannels(kChannels);
    mixer().QuerySpec(&m_frequency, &m_format, &m_channels);
#if !defined(__EMSCRIPTEN__)
    m_closer = std::thread([this] { runCloser(); });
#endif
    // The browser build has no threads and keeps the device open: the page's audio context
    // costs the app's thread nothing while it is silent.
    closeAfterLocked(0); // a player that never plays does not keep the device either
}

bool SoundPlayer::ensureOpenLocked()
{
    if (m_open || !m_usable)
        return m_open;
    if (mixer().OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, kBufferFrames) != 0) {
        logOnce(m_loggedFiles, "\n reopen", std::string("sound: cannot open audio again (") + Mix_GetError() + "); effects are silent");
        return false;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    mixer().QuerySpec(&frequency, &format, &channels);
    if (frequency != m_frequency || format != m_format || channels != m_channels)
        logOnce(m_loggedFiles, "\n format", "sound: the device reopened in another format; effects may sound wrong");
    m_open = true;
    mixer().AllocateChannels(kChannels);
    return true;
}

bool SoundPlayer::closeIfSilentLocked()
{
    if (!m_open)
        return true;
    if (mixer().Playing(-1) > 0 || (m_decoder && m_decoder->busy()))
        return false;
    // Halted channels leave only silence in the device's buffer. SDL still sleeps two buffer
    // lengths when it closes the device, which the short buffer keeps to about 12 ms.
    mixer().HaltChannel(-1);
    mixer().CloseAudio();
    m_open = false;
    return true;
}

bool SoundPlayer::closeDeviceIfSilent()
{
    if (!m_openStarted)
        return true; // never opened: nothing plays
    openNow();
    std::lock_guard lock(m_deviceMutex);
    return closeIfSilentLocked();
}

bool SoundPlayer::deviceOpen() const
{
    if (!m_openStarted)
        return false; // never opened: nothing plays
    openNow();
    std::lock_guard lock(m_deviceMutex);
    return m_open;
}

std::vector<int> SoundPlayer::playingChannels() const
{
    if (!m_openStarted)
        return {}; // never opened: nothing plays
    openNow();
    std::lock_guard lock(m_deviceMutex);
    std::vector<int> channels;
    if (!m_open)
        return channels;
    for (int channel = 0; channel < kChannels; ++channel)
        if (mixer().Playing(channel))
            channels.push_back(channel);
    return channels;
}

void SoundPlayer::closeAfterLocked(double seconds)
{
    if (!m_closer.joinable())
        return;
    auto at = std::chrono::steady_clock::now() + std::chrono::milliseconds(kIdleCloseMs)
        + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    if (m_closeSet && at <= m_closeAt)
        return;
    m_closeAt = at;
    m_closeSet = true;
    m_closerWake.notify_one();
}

void SoundPlayer::runCloser()
{
    std::unique_lock lock(m_deviceMutex);
    while (!m_stopCloser) {
        if (!m_closeSet) {
            m_closerWake.wait(lock); // asleep for as long as nothing plays
            continue;
        }
        const auto at = m_closeAt;
        m_closerWake.wait_until(lock, at);
        if (m_stopCloser || !m_closeSet || m_closeAt != at || std::chrono::steady_clock::now() < at)
            continue; // a later effect moved the time, or the player is going
        m_closeSet = false;
        // An effect still playing (or a decode under way) is looked at again a moment later.
        if (!closeIfSilentLocked())
            closeAfterLocked(0);
    }
}

SoundPlayer::~SoundPlayer()
{
    if (m_opener.joinable())
        m_opener.join();
    for (const std::string& line : m_openLog)
        devLog(line);
    if (m_closer.joinable()) {
        {
            std::lock_guard lock(m_deviceMutex);
            m_stopCloser = true;
        }
        m_closerWake.notify_one();
        m_closer.join();
    }
    // The worker finishes the file it is on and frees whatever nobody took.
    m_decoder.reset();
    std::lock_guard lock(m_deviceMutex);
    if (m_open) {
        // Halted channels leave only silence in the device's buffer; see closeIfSilentLocked.
        mixer().HaltChannel(-1);
        mixer().CloseAudio();
    }
    for (auto& [id, chunk] : m_chunks)
        mixer().FreeChunk(chunk);
    if (m_audioSubsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SoundPlayer::resolve(const std::string& path) const
{
    if (path.empty() || path.front() == '/' || m_assetsDir.empty())
        return path;
    if (m_assetsDir.back() == '/')
        return m_assetsDir + path;
    return m_assetsDir + "/" + path;
}

void SoundPlayer::logOnce(std::set<std::string>& seen, const std::string& key, const std::string& line)
{
    if (seen.insert(key).second)
        devLog(line);
}

bool SoundPlayer::load(const std::string& id, const std::string& path)
{
    openNow();
    std::lock_guard lock(m_deviceMutex);
    m_known.insert(id);
    if (m_decoder)
        m_decoder->cancel(id);
    if (auto it = m_chunks.find(id); it != m_chunks.end()) {
        mixer().FreeChunk(it->second);
        m_chunks.erase(it);
    }
    // Decoding converts to the device's format, which needs it open.
    if (!ensureOpenLocked())
        return false;
    SoundDecoder::Result result = SoundDecoder::decode(id, resolve(path));
    adopt(id, result.chunk, result.file, result.error);
    closeAfterLocked(0);
    return result.chunk != nullptr;
}

void SoundPlayer::loadInBackground(const std::string& id, const std::string& path)
{
    m_known.insert(id);
    if (!m_openLater)
        startOpening();
    {
        std::lock_guard lock(m_openingMutex);
        if (m_opening || (m_wantsDevice && !m_openStarted)) {
            m_loadsWhileOpening.emplace_back(id, path);
            return;
        }
    }
    loadInBackgroundOpen(id, path);
}

void SoundPlayer::loadInBackgroundOpen(const std::string& id, const std::string& path)
{
    std::lock_guard lock(m_deviceMutex);
    if (auto it = m_chunks.find(id); it != m_chunks.end()) {
        mixer().FreeChunk(it->second);
        m_chunks.erase(it);
    }
    // The device stays open while the worker decodes (closeIfSilentLocked asks it).
    if (!ensureOpenLocked())
        return;
    if (!m_decoder)
        m_decoder = std::make_unique<SoundDecoder>();
    m_decoder->enqueue(id, resolve(path));
    closeAfterLocked(0);
}

void SoundPlayer::adopt(std::string id, Mix_Chunk* chunk, const std::string& file, const std::string& error) const
{
    if (!chunk) {
        logOnce(m_loggedFiles, file, "sound: cannot load \"" + id + "\" from " + file + " (" + error + "); it is silent");
        return;
    }
    if (auto old = m_chunks.find(id); old != m_chunks.end())
        mixer().FreeChunk(old->second);
    m_chunks[std::move(id)] = chunk;
}

void SoundPlayer::adoptDecoded(const std::string* id) const
{
    if (!m_decoder)
        return;
    for (auto& result : m_decoder->takeFinished())
        adopt(std::move(result.id), result.chunk, result.file, result.error);
    if (id)
        if (auto result = m_decoder->take(*id))
            adopt(std::move(result->id), result->chunk, result->file, result->error);
}

bool SoundPlayer::isLoaded(const std::string& id) const
{
    openNow();
    std::lock_guard lock(m_deviceMutex);
    adoptDecoded(&id);
    return m_chunks.count(id) != 0;
}

double SoundPlayer::durationSeconds(const std::string& id) const
{
    openNow();
    std::lock_guard lock(m_deviceMutex);
    adoptDecoded(&id);
    auto it = m_chunks.find(id);
    return it == m_chunks.end() ? 0.0 : secondsOf(it->second);
}

double SoundPlayer::secondsOf(const Mix_Chunk* chunk) const
{
    // The device's format, also while it is closed: the chunks are in it.
    if (m_frequency <= 0 || m_channels <= 0)
        return 0.0;
    double bytesPerSecond = double(m_frequency) * m_channels * (SDL_AUDIO_BITSIZE(m_format) / 8);
    return chunk->alen / bytesPerSecond;
}

void SoundPlayer::play(const std::string& id, double volume)
{
    if (m_muted)
        return;
    if (!m_known.count(id)) {
        logOnce(m_loggedIds, id, "sound: unknown effect \"" + id + "\"");
        return;
    }
    volume = std::clamp(volume, 0.0, 1.0);
    m_history.push_back({ id, volume });
    if (m_history.size() > kHistoryLimit)
        m_history.erase(m_history.begin(), m_history.begin() + std::ptrdiff_t(m_history.size() - kHistoryLimit));

    openNow();
    std::lock_guard lock(m_deviceMutex);
    adoptDecoded(&id);
    auto it = m_chunks.find(id);
    if (it == m_chunks.end() || !ensureOpenLocked())
        return;
    // The volume goes on the channel, not the chunk, so two plays of one effect keep their own
    // volumes. It is set before the channel starts, so no buffer is mixed at a stale volume.
    for (int channel = 0; channel < kChannels; ++channel) {
        if (mixer().Playing(channel))
            continue;
        mixer().Volume(channel, int(std::lround(volume * MIX_MAX_VOLUME)));
        mixer().PlayChannel(channel, it->second, 0);
        closeAfterLocked(secondsOf(it->second));
        return;
    }
    // All channels busy: the effect is dropped, as a phone would under load.
}

void SoundPlayer::setMuted(bool muted)
{
    m_muted = muted;
    if (muted)
        stopAll();
}

void SoundPlayer::stopAll()
{
    if (!m_openStarted)
        return; // never opened: nothing plays
    openNow();
    std::lock_guard lock(m_deviceMutex);
    if (m_open)
        mixer().HaltChannel(-1);
}

} // namespace rt
