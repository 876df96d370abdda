// The sound player over SDL_mixer and the app's table of effects, played through the dummy
// audio driver the test registration selects.
#include "LogCapture.h"
#include "ScopedEnv.h"
#include "runtime/Log.h"
#include "runtime/Sound.h"
#include "app/qzSoundTable.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using qztest::LogCapture;
using qztest::ScopedEnv;

std::string assetsDir()
{
    const char* dir = std::getenv("QZ_ASSETS_DIR");
    return dir ? dir : "";
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

} // namespace

TEST(SoundTable, IdsAndFilesAreUniqueAndUnderSfx)
{
    std::set<std::string_view> ids, files;
    for (auto& sound : qz::kSoundTable) {
        EXPECT_TRUE(ids.insert(sound.id).second) << "duplicate id " << sound.id;
        EXPECT_TRUE(files.insert(sound.file).second) << "duplicate file " << sound.file;
        EXPECT_EQ(sound.file.substr(0, 4), "sfx/") << sound.file;
        EXPECT_EQ(sound.file.substr(sound.file.size() - 4), ".mp3") << sound.file;
    }
    EXPECT_EQ(qz::kSoundTable.size(), 29u);
}

TEST(SoundTable, EveryEffectLoadsAndIsADistinctShortSound)
{
    ASSERT_FALSE(assetsDir().empty());
    LogCapture log;
    rt::SoundPlayer player;
    ASSERT_TRUE(player.hasAudioDevice());
    std::set<std::string> contents;
    for (auto& sound : qz::kSoundTable) {
        std::string id(sound.id);
        SCOPED_TRACE(id);
        EXPECT_TRUE(player.load(id, std::string(sound.file)));
        EXPECT_TRUE(player.isLoaded(id));
        double seconds = player.durationSeconds(id);
        EXPECT_GE(seconds, 0.1);
        EXPECT_LE(seconds, 1.5);
        std::string bytes = readFile(assetsDir() + "/" + std::string(sound.file));
        EXPECT_GT(bytes.size(), 0u);
        EXPECT_LT(bytes.size(), 40u * 1024u) << "effects are meant to stay small";
        EXPECT_TRUE(contents.insert(bytes).second) << "same file content as another effect";
    }
    EXPECT_EQ(log.count("sound:"), 0u);
}

// Effects decoded in the background: the first play of each sounds at once, however far the
// worker has got (played straight after registering, the last effects are decoded on the spot or
// waited for), the same chunks as a plain load, and bad files are logged once and silent.
TEST(SoundPlayer, EffectsLoadedInTheBackgroundSoundOnTheirFirstPlay)
{
    LogCapture log;
    rt::SoundPlayer reference;
    rt::SoundPlayer player;
    for (auto& sound : qz::kSoundTable)
        player.loadInBackground(std::string(sound.id), std::string(sound.file));
    player.loadInBackground("ghost", "sfx/no-such-effect.mp3");
    // Newest first, so some are still queued and some are being decoded.
    for (auto it = qz::kSoundTable.rbegin(); it != qz::kSoundTable.rend(); ++it) {
        std::string id(it->id);
        SCOPED_TRACE(id);
        player.stopAll();
        player.play(id, 0.5);
        EXPECT_EQ(player.playingChannels().size(), 1u) << "the first play sounds";
        ASSERT_TRUE(reference.load(id, std::string(it->file)));
        EXPECT_DOUBLE_EQ(player.durationSeconds(id), reference.durationSeconds(id));
    }
    player.stopAll();
    player.play("ghost");
    player.play("ghost");
    EXPECT_FALSE(player.isLoaded("ghost"));
    EXPECT_TRUE(player.playingChannels().empty());
    EXPECT_EQ(log.count("no-such-effect.mp3"), 1u);

    // A plain load replaces a background one that has not arrived yet.
    player.loadInBackground("fx", "sfx/bell.mp3");
    ASSERT_TRUE(player.load("fx", "sfx/touch.mp3"));
    EXPECT_DOUBLE_EQ(player.durationSeconds("fx"), reference.durationSeconds("touch"));
}

TEST(SoundPlayer, AbsolutePathsAndAnExplicitAssetsDirectoryResolve)
{
    std::string file = assetsDir() + "/sfx/touch.mp3";
    rt::SoundPlayer elsewhere("/nonexistent");
    EXPECT_TRUE(elsewhere.load("abs", file));
    EXPECT_FALSE(elsewhere.load("rel", "sfx/touch.mp3"));
    elsewhere.setAssetsDirectory(assetsDir() + "/");
    EXPECT_TRUE(elsewhere.load("rel", "sfx/touch.mp3"));
}

TEST(SoundPlayer, MissingFileIsSilentAndLoggedOnce)
{
    LogCapture log;
    rt::SoundPlayer player;
    EXPECT_FALSE(player.load("ghost", "sfx/no-such-effect.mp3"));
    EXPECT_FALSE(player.load("ghost", "sfx/no-such-effect.mp3"));
    EXPECT_FALSE(player.isLoaded("ghost"));
    EXPECT_EQ(player.durationSeconds("ghost"), 0.0);
    player.play("ghost", 0.5);
    player.play("ghost", 0.5);
    EXPECT_TRUE(player.playingChannels().empty());
    EXPECT_EQ(log.count("no-such-effect.mp3"), 1u);
    // The app asked for it, so its tests see it on every machine.
    ASSERT_EQ(player.history().size(), 2u);
    EXPECT_EQ(player.history().back().id, "ghost");
}

TEST(SoundPlayer, FileThatIsNotAudioIsSilentAndLogged)
{
    std::filesystem::path file = std::filesystem::temp_directory_path() / ("qz-sound-test-" + std::to_string(getpid()) + ".mp3");
    std::ofstream(file) << "not an mp3";
    LogCapture log;
    {
        rt::SoundPlayer player;
        EXPECT_FALSE(player.load("broken", file.string()));
        player.play("broken");
        EXPECT_TRUE(player.playingChannels().empty());
    }
    std::filesystem::remove(file);
    EXPECT_EQ(log.count(file.string()), 1u);
}

TEST(SoundPlayer, ReloadingAnIdReplacesItsEffect)
{
    rt::SoundPlayer player;
    ASSERT_TRUE(player.load("fx", "sfx/touch.mp3"));
    double shortOne = player.durationSeconds("fx");
    ASSERT_TRUE(player.load("fx", "sfx/bell.mp3"));
    EXPECT_GT(player.durationSeconds("fx"), shortOne);
    EXPECT_FALSE(player.load("fx", "sfx/no-such-effect.mp3"));
    EXPECT_FALSE(player.isLoaded("fx"));
}

TEST(SoundPlayer, UnknownIdIsSilentUnrecordedAndLoggedOnce)
{
    LogCapture log;
    rt::SoundPlayer player;
    player.play("tuoch");
    player.play("tuoch");
    EXPECT_TRUE(player.history().empty());
    EXPECT_TRUE(player.playingChannels().empty());
    EXPECT_EQ(log.count("tuoch"), 1u);
}

TEST(SoundPlayer, WithoutAnAudioDeviceEverythingIsSilent)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-audio-driver");
    LogCapture log;
    {
        rt::SoundPlayer player;
        EXPECT_FALSE(player.hasAudioDevice());
        for (auto& sound : qz::kSoundTable)
            EXPECT_FALSE(player.load(std::string(sound.id), std::string(sound.file)));
        player.play("touch", 0.2);
        player.play("reject");
        player.setMuted(true);
        player.play("touch");
        player.setMuted(false);
        player.stopAll();
        EXPECT_EQ(player.durationSeconds("touch"), 0.0);
        ASSERT_EQ(player.history().size(), 2u);
        EXPECT_EQ(player.history()[0].id, "touch");
    }
    EXPECT_EQ(log.count("sound:"), 1u) << "one line for the missing device, none per file";
}

// The device opens with the first effect, in the background for background loads: whenever the
// opening ends, the effects asked for meanwhile sound, the last load of an id wins, and what the
// opening logs reaches the log's sinks on the app's thread.
TEST(SoundPlayer, TheDeviceOpensWithTheFirstEffectAndBackgroundLoadsWaitForItInOrder)
{
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "no-such-audio-driver");
        LogCapture log;
        {
            rt::SoundPlayer player;
            for (auto& sound : qz::kSoundTable)
                player.loadInBackground(std::string(sound.id), std::string(sound.file));
        }
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("sound: no audio device"), std::string::npos) << log.lines[0];
        EXPECT_FALSE(log.fromAnotherThread);
    }

    LogCapture log;
    rt::SoundPlayer reference;
    ASSERT_TRUE(reference.load("bell", "sfx/bell.mp3"));
    for (int round = 0; round < 5; ++round) {
        rt::SoundPlayer player;
        EXPECT_FALSE(player.deviceOpen()) << "nothing asked for an effect yet";
        EXPECT_TRUE(player.playingChannels().empty());
        player.loadInBackground("fx", "sfx/touch.mp3");
        player.loadInBackground("fx", "sfx/bell.mp3");
        player.loadInBackground("touch", "sfx/touch.mp3");
        EXPECT_DOUBLE_EQ(player.durationSeconds("fx"), reference.durationSeconds("bell"));
        player.play("touch");
        EXPECT_EQ(player.playingChannels().size(), 1u);
        player.stopAll();
    }
    EXPECT_EQ(log.count("sound:"), 0u);
}

// The launcher leaves the opening for after its first frame: background loads wait unopened until
// it is started, or until something needs the device, and then sound as asked.
TEST(SoundPlayer, AnOpeningLeftForLaterWaitsForItsStartOrForWhatNeedsTheDevice)
{
    LogCapture log;
    rt::SoundPlayer reference;
    ASSERT_TRUE(reference.load("bell", "sfx/bell.mp3"));
    for (bool started : { false, true }) {
        SCOPED_TRACE(started ? "opening started" : "the effect's play opens it");
        rt::SoundPlayer player;
        player.openLater();
        player.loadInBackground("fx", "sfx/touch.mp3");
        player.loadInBackground("fx", "sfx/bell.mp3");
        EXPECT_FALSE(player.deviceOpen()) << "background loads alone do not open it";
        if (started)
            player.openInBackground();
        player.play("fx");
        EXPECT_EQ(player.playingChannels().size(), 1u);
        EXPECT_DOUBLE_EQ(player.durationSeconds("fx"), reference.durationSeconds("bell"));
        player.stopAll();
    }
    EXPECT_EQ(log.count("sound:"), 0u);
}

TEST(SoundPlayer, RecordsVolumesClampedToTheUnitRange)
{
    rt::SoundPlayer player;
    ASSERT_TRUE(player.load("touch", "sfx/touch.mp3"));
    struct Case {
        double asked, recorded;
    };
    const Case cases[] = { { 0.2, 0.2 }, { 0.5, 0.5 }, { 1.0, 1.0 }, { 1.7, 1.0 }, { -0.3, 0.0 } };
    for (auto& c : cases)
        player.play("touch", c.asked);
    player.play("touch");
    ASSERT_EQ(player.history().size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(player.history()[i].id, "touch");
        EXPECT_DOUBLE_EQ(player.history()[i].volume, cases[i].recorded) << "asked " << cases[i].asked;
    }
    EXPECT_DOUBLE_EQ(player.history().back().volume, 1.0) << "default volume";
}

TEST(SoundPlayer, OverlappingPlaysOfOneEffectKeepTheirOwnVolumes)
{
    rt::SoundPlayer player;
    ASSERT_TRUE(player.load("bell", "sfx/bell.mp3"));
    player.play("bell", 0.25);
    player.play("bell", 1.0);
    std::vector<int> channels = player.playingChannels();
    ASSERT_EQ(channels.size(), 2u);
    std::multiset<int> volumes { Mix_Volume(channels[0], -1), Mix_Volume(channels[1], -1) };
    EXPECT_EQ(volumes, (std::multiset<int> { 32, MIX_MAX_VOLUME }));
    player.stopAll();
    EXPECT_TRUE(player.playingChannels().empty());
}

TEST(SoundPlayer, MuteSilencesPlayingEffectsAndStopsRecording)
{
    rt::SoundPlayer player;
    ASSERT_TRUE(player.load("bell", "sfx/bell.mp3"));
    player.play("bell", 0.6);
    EXPECT_EQ(player.playingChannels().size(), 1u);
    player.setMuted(true);
    EXPECT_TRUE(player.muted());
    EXPECT_TRUE(player.playingChannels().empty());
    player.play("bell", 0.6);
    EXPECT_TRUE(player.playingChannels().empty());
    EXPECT_EQ(player.history().size(), 1u);
    player.setMuted(false);
    player.play("bell", 0.3);
    EXPECT_EQ(player.playingChannels().size(), 1u);
    ASSERT_EQ(player.history().size(), 2u);
    EXPECT_DOUBLE_EQ(player.history().back().volume, 0.3);
}

TEST(SoundPlayer, ABurstBeyondTheChannelsDropsEffectsButRecordsThem)
{
    rt::SoundPlayer player;
    ASSERT_TRUE(player.load("bell", "sfx/bell.mp3"));
    for (int i = 0; i < 40; ++i)
        player.play("bell", 0.1);
    EXPECT_EQ(player.playingChannels().size(), std::size_t(Mix_AllocateChannels(-1)));
    EXPECT_GE(Mix_AllocateChannels(-1), 16);
    EXPECT_EQ(player.history().size(), 40u);
}

TEST(SoundPlayer, HistoryKeepsOnlyTheMostRecentPlays)
{
    rt::SoundPlayer player;
    player.load("a", "sfx/no-such-effect.mp3");
    for (std::size_t i = 0; i < rt::SoundPlayer::kHistoryLimit + 44; ++i)
        player.play("a", double(i % 100) / 100.0);
    ASSERT_EQ(player.history().size(), rt::SoundPlayer::kHistoryLimit);
    std::size_t last = rt::SoundPlayer::kHistoryLimit + 43;
    EXPECT_DOUBLE_EQ(player.history().back().volume, double(last % 100) / 100.0);
    EXPECT_DOUBLE_EQ(player.history().front().volume, double((last - rt::SoundPlayer::kHistoryLimit + 1) % 100) / 100.0);
}

// An open device wakes its thread for every buffer even when silent, so the player closes it while
// nothing plays (its closer thread does so a moment after the last effect ends). Whatever comes
// next opens it again first: the first effect after a pause still sounds, decoded effects keep
// their length, and loads decode in the device's format.
TEST(SoundPlayer, TheDeviceClosesWhileSilentAndWhatComesNextOpensItFirst)
{
    LogCapture log;
    rt::SoundPlayer player;
    ASSERT_TRUE(player.load("bell", "sfx/bell.mp3"));
    const double bellSeconds = player.durationSeconds("bell");
    ASSERT_GT(bellSeconds, 0);

    player.play("bell", 0.5);
    EXPECT_TRUE(player.deviceOpen());
    EXPECT_FALSE(player.closeDeviceIfSilent()) << "an effect is playing";
    player.stopAll();
    EXPECT_TRUE(player.closeDeviceIfSilent());
    EXPECT_FALSE(player.deviceOpen());
    EXPECT_TRUE(player.hasAudioDevice()) << "effects can still be heard";
    EXPECT_DOUBLE_EQ(player.durationSeconds("bell"), bellSeconds);

    player.play("bell", 0.5);
    EXPECT_TRUE(player.deviceOpen());
    EXPECT_EQ(player.playingChannels().size(), 1u) << "the first effect after the pause sounds";
    player.stopAll();

    struct Case {
        const char* name;
        void (*load)(rt::SoundPlayer&);
    };
    const Case cases[] = {
        { "load", [](rt::SoundPlayer& p) { EXPECT_TRUE(p.load("fx", "sfx/touch.mp3")); } },
        { "background load", [](rt::SoundPlayer& p) { p.loadInBackground("fx", "sfx/touch.mp3"); } },
    };
    rt::SoundPlayer reference;
    ASSERT_TRUE(reference.load("touch", "sfx/touch.mp3"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.stopAll();
        ASSERT_TRUE(player.closeDeviceIfSilent());
        c.load(player);
        player.play("fx");
        EXPECT_EQ(player.playingChannels().size(), 1u);
        EXPECT_DOUBLE_EQ(player.durationSeconds("fx"), reference.durationSeconds("touch"));
    }
    EXPECT_EQ(log.count("sound:"), 0u);
}

// SDL_mixer has one device and one channel table per process. Two players (a test's app and its
// reference player, say) open and close it from two threads: a close that frees the table while
// the other player plays, asks or halts must wait for it. Run under the sanitizer build, a
// missing lock shows as a use of freed memory.
TEST(SoundPlayer, TwoPlayersShareTheDeviceFromTwoThreads)
{
    LogCapture log;
    auto hammer = [](rt::SoundPlayer& player) {
        for (int round = 0; round < 600; ++round) {
            player.play("fx", 0.2);
            player.playingChannels();
            player.stopAll();
            player.closeDeviceIfSilent();
        }
    };
    rt::SoundPlayer first, second;
    ASSERT_TRUE(first.load("fx", "sfx/touch.mp3"));
    ASSERT_TRUE(second.load("fx", "sfx/bell.mp3"));
    std::thread other([&] { hammer(second); });
    hammer(first);
    other.join();

    first.play("fx");
    EXPECT_TRUE(first.deviceOpen());
    EXPECT_EQ(first.playingChannels().size(), 1u) << "the device still plays after all that";
    EXPECT_EQ(log.count("sound:"), 0u);
}

TEST(SoundPlayer, WithoutADeviceThereIsNothingToClose)
{
    rt::SoundPlayer player(assetsDir(), rt::SoundPlayer::WithoutDevice {});
    EXPECT_FALSE(player.deviceOpen());
    EXPECT_TRUE(player.closeDeviceIfSilent());
    EXPECT_FALSE(player.load("touch", "sfx/touch.mp3"));
    player.play("touch");
    EXPECT_FALSE(player.deviceOpen());
    ASSERT_EQ(player.history().size(), 1u);
}
