#include "Sound.h"

#include "AssetsDirectory.h"
#include "Log.h"
#include "SoundDecoder.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace rt {

namespace {

// Enough for a burst of effects (a strum over bubbles over a wave) without cutting any off.
constexpr int kChannels = 16;


} // namespace

SoundPlayer::SoundPlayer()
    : SoundPlayer(defaultAssetsDirectory())
{
}

SoundPlayer::SoundPlayer(std::string assetsDirectory)
    : m_assetsDir(std::move(assetsDirectory))
{
    open();
}

SoundPlayer::SoundPlayer(std::string assetsDirectory, WithoutDevice)
    : m_assetsDir(std::move(assetsDirectory))
{
    devLog("sound: no audio device in this run; effects are heard nowhere");
    m_loggedNoDevice = true;
}

void SoundPlayer::open()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        devLog(std::string("sound: no audio device (") + SDL_GetError() + "); effects are silent");
        m_loggedNoDevice = true;
        return;
    }
    m_audioSubsystem = true;
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, kBufferFrames) != 0) {
        devLog(std::string("sound: cannot open audio (") + Mix_GetError() + "); effects are silent");
        m_loggedNoDevice = true;
        return;
    }
    m_open = true;
    Mix_AllocateChannels(kChannels);
}

SoundPlayer::~SoundPlayer()
{
    // The worker finishes the file it is on and frees whatever nobody took.
    m_decoder.reset();
    if (m_open) {
        // Halted channels leave only silence in the device's buffer. SDL still sleeps two buffer
        // lengths when it closes the device, which the short buffer keeps to about 12 ms.
        Mix_HaltChannel(-1);
        for (auto& [id, chunk] : m_chunks)
            Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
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
    m_known.insert(id);
    if (m_decoder)
        m_decoder->cancel(id);
    if (auto it = m_chunks.find(id); it != m_chunks.end()) {
        Mix_FreeChunk(it->second);
        m_chunks.erase(it);
    }
    if (!m_open)
        return false;
    SoundDecoder::Result result = SoundDecoder::decode(id, resolve(path));
    adopt(id, result.chunk, result.file, result.error);
    return result.chunk != nullptr;
}

void SoundPlayer::loadInBackground(const std::string& id, const std::string& path)
{
    m_known.insert(id);
    if (auto it = m_chunks.find(id); it != m_chunks.end()) {
        Mix_FreeChunk(it->second);
        m_chunks.erase(it);
    }
    if (!m_open)
        return;
    if (!m_decoder)
        m_decoder = std::make_unique<SoundDecoder>();
    m_decoder->enqueue(id, resolve(path));
}

void SoundPlayer::adopt(std::string id, Mix_Chunk* chunk, const std::string& file, const std::string& error) const
{
    if (!chunk) {
        logOnce(m_loggedFiles, file, "sound: cannot load \"" + id + "\" from " + file + " (" + error + "); it is silent");
        return;
    }
    if (auto old = m_chunks.find(id); old != m_chunks.end())
        Mix_FreeChunk(old->second);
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
    adoptDecoded(&id);
    return m_chunks.count(id) != 0;
}

double SoundPlayer::durationSeconds(const std::string& id) const
{
    adoptDecoded(&id);
    auto it = m_chunks.find(id);
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (it == m_chunks.end() || !Mix_QuerySpec(&frequency, &format, &channels) || frequency <= 0 || channels <= 0)
        return 0.0;
    double bytesPerSecond = double(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    return it->second->alen / bytesPerSecond;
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

    adoptDecoded(&id);
    auto it = m_chunks.find(id);
    if (it == m_chunks.end())
        return;
    // The volume goes on the channel, not the chunk, so two plays of one effect keep their own
    // volumes. It is set before the channel starts, so no buffer is mixed at a stale volume.
    for (int channel = 0; channel < kChannels; ++channel) {
        if (Mix_Playing(channel))
            continue;
        Mix_Volume(channel, int(std::lround(volume * MIX_MAX_VOLUME)));
        Mix_PlayChannel(channel, it->second, 0);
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
    if (m_open)
        Mix_HaltChannel(-1);
}

} // namespace rt
