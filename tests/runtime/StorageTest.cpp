/*
 * Checks file storage against real files: whole-file replacement, reads, renames aside, removal of
 * stale temporaries, and the choice of data directory. Tests that touch the disk work inside a
 * TempDir and mostly compare what the storage answers with what plain streams and directory
 * listings show there. Cases that need a killed writer, a lowered limit or a read that might hang
 * run in a forked child, and the parent judges the result. The background tests close an inner
 * scope before looking at the disk, because the storage's destructor waits for its queued work.
 */
#include "InChild.h"
#include "LogCapture.h"
#include "ScopedEnv.h"
#include "runtime/Log.h"
#include "runtime/Storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Owns a uniquely named directory for one test. The directory and everything in it go when the
// object leaves scope, so a Storage working in it has to be declared after it and is then
// destroyed first.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp replaces the six X characters in place, which is why the pattern is a modifiable
        // string and is copied to the member only afterwards.
        std::string pattern = (fs::temp_directory_path() / "qz-storage-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        m_path = pattern;
        // Traversable, so that a child that gave up root can still reach the directories below.
        fs::permissions(m_path, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    }
    ~TempDir()
    {
        // The error_code overloads keep a filesystem error from throwing out of the destructor.
        std::error_code ec;
        // A test may leave a directory without write permission, and then its entries could not be
        // deleted. Rights are added as each entry is visited, before the iterator steps down into
        // it.
        for (auto& entry : fs::recursive_directory_iterator(m_path, ec))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

void writePlain(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Reads without going through the code under test, so a fault in Storage cannot hide itself.
// Anything that is not a readable regular file gives nullopt, which keeps an absent file apart
// from an empty one.
std::optional<std::string> readPlain(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    // On Linux a directory can be opened as a stream without an error, so the file type is checked
    // as well as the stream.
    if (!fs::is_regular_file(p) || !in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lists one level, hidden names included, so leftover temporaries show up. Directory order is
// unspecified, hence the sort that lets callers compare whole vectors.
std::vector<std::string> namesIn(const fs::path& dir)
{
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs `body` in a forked child, where it may limit itself (file size, user) without touching the
// test process; returns the child's exit code.
int exitCodeInChild(const std::function<bool()>& body)
{
    pid_t pid = ::fork();
    // _exit skips destructors and exit handlers, so the child neither deletes the parent's TempDir
    // nor flushes test output it inherited.
    if (pid == 0)
        ::_exit(body() ? 0 : 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Death by a signal becomes -1, so a crash is not mistaken for the body's 0 or 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Distinguishable and of different lengths, so a mixture or a cut shows.
std::string bigContents(char tag, size_t bytes)
{
    std::string s;
    // Whole lines are added until the size is reached, so the result is somewhat longer than
    // asked. With 'a' and 100 bytes, four lines of 28 make 112, and the end mark brings it to 116.
    for (int line = 0; s.size() < bytes; ++line)
        s += std::string(1, tag) + " line " + std::to_string(line) + " of a complete file\n";
    // The end mark is what a file cut at a line boundary would lack.
    s += "END\n";
    return s;
}

} // namespace

// A child rewrites one file without pause until it is killed at a random moment, 200 times over.
// After each kill the target must be absent or equal to one of the two contents, byte for byte.
TEST(StorageAtomicWrite, KilledWriterLeavesAbsentOrOneCompleteFile)
{
    TempDir tmp;
    const std::string target = (tmp.path() / "state.xml").string();
    const std::string first = bigContents('A', 48 * 1024);
    // Half the size of the first, so writing over the longer file in place would leave a visible
    // tail.
    const std::string second = bigContents('B', 24 * 1024);

    // The fixed seed repeats the same delays in each run, though where a kill lands still depends
    // on scheduling.
    std::mt19937 rng(20240607);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    // Once a complete file has been seen, absence becomes a failure too: a replacement must not
    // pass through a moment without the file.
    bool everPresent = false;
    int seenFirst = 0, seenSecond = 0;
    for (int kill = 0; kill < 200; ++kill) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Starting at the round number alternates which content is written first: round 2
            // begins with the first content, round 3 with the second. The loop has no end, so the
            // child never returns into the test.
            for (int i = kill;; ++i)
                rt::writeFileAtomic(target, i % 2 ? second : first);
        }
        ::usleep(useconds_t(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        // Waiting until the child is gone means nothing can still be changing the file while it is
        // read.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);

        auto contents = readPlain(target);
        if (!contents) {
            ASSERT_FALSE(everPresent) << "file vanished after kill " << kill;
            continue;
        }
        everPresent = true;
        if (*contents == first)
            ++seenFirst;
        else if (*contents == second)
            ++seenSecond;
        else
            FAIL() << "after kill " << kill << " the file holds " << contents->size() << " bytes of neither content";
    }
    // Both contents showing up proves the kills landed while the writer was busy, not before it began.
    EXPECT_GT(seenFirst, 0);
    EXPECT_GT(seenSecond, 0);

    // Temporary files of killed writers stay behind; they must not get in the way. Finding some
    // shows that kills also landed between the temporary's creation and its rename.
    const auto leftovers = namesIn(tmp.path()).size() - 1;
    // The one subtracted above is state.xml itself.
    EXPECT_GT(leftovers, 0u);
    rt::Storage storage(tmp.path().string());
    ASSERT_TRUE(storage.writeAtomic("state.xml", "after the crashes"));
    EXPECT_EQ(storage.readText("state.xml"), "after the crashes");
    // rfind with position 0 matches only at the start, so this is a prefix test.
    for (const auto& name : namesIn(tmp.path()))
        EXPECT_TRUE(name == "state.xml" || name.rfind(".state.xml.tmp-", 0) == 0) << name;
}

// Makes real leftovers by killing writers, surrounds them with lookalikes, and checks that the
// removal takes exactly the leftovers whose target the caller's predicate accepts.
TEST(StorageLeftovers, TemporariesOfKilledWritersGoAndNothingElseIsTouched)
{
    TempDir tmp;
    const std::string target = (tmp.path() / "userdata.xml").string();
    const std::string contents = bigContents('L', 256 * 1024);
    // Writers killed at random moments until some died between creating a temporary and renaming it.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    // Stops early once the directory holds six names, since a handful of leftovers is enough; the
    // 400 rounds bound the attempt on a machine where kills rarely land inside a write.
    for (int kill = 0; kill < 400 && namesIn(tmp.path()).size() < 6; ++kill) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (;;)
                rt::writeFileAtomic(target, contents);
        }
        ::usleep(useconds_t(delayUs(rng)));
        ::kill(pid, SIGKILL);
        ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
    }
    // The target may not exist yet if each kill came before the first rename, so it is subtracted
    // only when present.
    const auto leftovers = namesIn(tmp.path()).size() - (fs::exists(target) ? 1 : 0);
    ASSERT_GT(leftovers, 0u) << "no kill landed inside a write";

    // Names that look alike but are not what our writes leave, and things that are not plain files.
    const std::vector<std::string> kept { "userdata.xml.tmp-AbC123", ".userdata.xml.tmp-AbC12", ".userdata.xml.tmp-AbC1234",
        ".userdata.xml.tmp-AbC_12", ".userdata.xml.tmp-AbC12-", ".tmp-AbC123", ".userdata.xml.TMP-AbC123", "notes.txt",
        ".userdata.xml.bad-1766448000000" };
    // The near misses differ from a real temporary in one detail each: no leading dot, five or
    // seven characters after the dash instead of six, a character that is neither letter nor
    // digit, no target name, or TMP in capitals.
    for (const auto& name : kept)
        writePlain(tmp.path() / name, "keep me");
    fs::create_directory(tmp.path() / ".dir.tmp-AbC123");
    fs::create_directory(tmp.path() / "sub");
    // This name would qualify by itself, so its survival shows that the removal does not descend
    // into subdirectories.
    writePlain(tmp.path() / "sub" / ".userdata.xml.tmp-AbC123", "not this directory's");
    fs::create_symlink(tmp.path() / "notes.txt", tmp.path() / ".link.tmp-AbC123");
    // A second accepted target, which accounts for the one added to the expected count below.
    writePlain(tmp.path() / ".toolbox_en_.json.tmp-zZ09aB", "a write of another file");

    rt::Storage storage(tmp.path().string());
    // Temporaries of files that are not ours stay, however much they look like ours.
    writePlain(tmp.path() / ".notes.txt.tmp-Ab12Cd", "another program's write");
    // The predicate is given the target's name, without the leading dot and the temporary suffix.
    const auto ours = [](std::string_view target) { return target == "userdata.xml" || target == "toolbox_en_.json"; };
    EXPECT_EQ(storage.removeLeftoverTemporaries(ours), int(leftovers) + 1);
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), { ".dir.tmp-AbC123", ".link.tmp-AbC123", ".notes.txt.tmp-Ab12Cd", "sub" });
    if (fs::exists(target))
        expected.push_back("userdata.xml");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(tmp.path()), expected);
    for (const auto& name : kept)
        EXPECT_EQ(readPlain(tmp.path() / name), "keep me") << name;
    EXPECT_TRUE(fs::exists(tmp.path() / "sub" / ".userdata.xml.tmp-AbC123"));
    if (fs::exists(target)) {
        EXPECT_EQ(readPlain(target), contents);
    }
    // A second pass finds nothing, so the first one took all it was going to take.
    EXPECT_EQ(storage.removeLeftoverTemporaries(ours), 0);
}

// Each case prepares a directory in the parent, then attempts the write in a child under
// conditions that make it fail. Names and old bytes recorded beforehand must be the same
// afterwards.
TEST(StorageAtomicWrite, FailedWriteKeepsOldFileAndLeavesNoTemporary)
{
    struct Case {
        const char* name;
        std::function<std::string(const fs::path& dir)> prepare; // returns the path to write
        // Runs in the child because its effects, such as giving up root or lowering a hard limit,
        // could not be undone in the test process.
        std::function<void()> inChild;
    };
    const std::string old = "old contents\n";
    const Case cases[] = {
        { "directory does not exist", [](const fs::path& dir) { return (dir / "missing" / "f.txt").string(); }, [] {} },
        { "directory is read-only",
            [&](const fs::path& dir) {
                // The old file has to be written before the directory loses its write permission.
                writePlain(dir / "f.txt", old);
                // Read permission lets the parent still list the directory, and the execute bits
                // for group and others let a child that gave up root reach the file, so that it is
                // the missing write permission that stops it.
                fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_exec |
                        fs::perms::others_exec);
                return (dir / "f.txt").string();
            },
            [] {
                // Root writes anywhere; an ordinary user meets the permission.
                if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                    ::_exit(2);
            } },
        { "disk full part-way through",
            [&](const fs::path& dir) {
                writePlain(dir / "f.txt", old);
                return (dir / "f.txt").string();
            },
            [] {
                ::signal(SIGXFSZ, SIG_IGN);
                // Crossing the file size limit normally kills the process with SIGXFSZ. With the
                // signal ignored, the write call fails instead, and the 64 KiB contents meet that
                // failure after 4096 bytes.
                rlimit limit { 4096, 4096 };
                ::setrlimit(RLIMIT_FSIZE, &limit);
            } },
        { "target is a directory",
            [&](const fs::path& dir) {
                // A file cannot be renamed over a directory, and the entry inside means a plain
                // remove could not clear the way either.
                fs::create_directories(dir / "f.txt" / "inside");
                return (dir / "f.txt").string();
            },
            [] {} },
    };
    const std::string big = bigContents('N', 64 * 1024);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        // The case works one level down, so its permission changes do not touch the TempDir
        // itself.
        const fs::path dir = tmp.path() / "d";
        fs::create_directory(dir);
        const std::string target = c.prepare(dir);
        const auto before = namesIn(dir);
        const auto oldBytes = readPlain(target);

        // Exactly 1 means the write reported failure. A success gives 0, a child that could not
        // give up root gives 2, and a crash gives -1, so none of these can pass for the expected
        // failure.
        EXPECT_EQ(exitCodeInChild([&] {
            c.inChild();
            return rt::writeFileAtomic(target, big);
        }),
            1);
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        EXPECT_EQ(namesIn(dir), before);
        // Skips the cases where the target is missing or a directory, which have no old bytes to
        // compare.
        if (fs::is_regular_file(target)) {
            EXPECT_EQ(readPlain(target), oldBytes);
        }
    }
}

TEST(StorageFiles, WriteReadAndExistInANewNestedDirectory)
{
    TempDir tmp;
    // Neither a nor b exists yet, so the queries must cope with a missing directory and the first
    // write must end up with both created.
    rt::Storage storage((tmp.path() / "a" / "b").string());
    EXPECT_FALSE(storage.exists("user.xml"));
    EXPECT_EQ(storage.readText("user.xml"), std::nullopt);

    ASSERT_TRUE(storage.writeAtomic("user.xml", "<user/>"));
    EXPECT_TRUE(storage.exists("user.xml"));
    ASSERT_TRUE(storage.writeAtomic("user.xml", "<user name=\"x\"/>"));
    EXPECT_EQ(storage.readText("user.xml"), "<user name=\"x\"/>");
    EXPECT_EQ(namesIn(storage.directory()), std::vector<std::string> { "user.xml" });
}

// Reads back after each of many quick writes while the writer runs behind, then checks the files
// with plain reads once the storage is gone.
TEST(StorageInBackground, ReadsAndExistsSeeEveryWriteAtOnceAndTheFilesEndAsWritten)
{
    TempDir tmp;
    {
        rt::Storage storage(tmp.path().string());
        storage.writeInBackground();
        EXPECT_FALSE(storage.exists("user.xml"));
        // However far the writer has come, each read answers the last write: from memory while it
        // is queued, from the file once it is in place.
        for (int i = 0; i < 200; ++i) {
            // Letter and length both change each round, so a stale answer cannot equal the new
            // one: round 27 asks for 1099 bytes of 'b' lines, round 28 for 1136 of 'c'.
            const std::string contents = bigContents(char('a' + i % 26), size_t(100 + 37 * i));
            ASSERT_TRUE(storage.writeAtomic("user.xml", contents));
            ASSERT_TRUE(storage.writeAtomic("n" + std::to_string(i % 3) + ".json", std::to_string(i)));
            ASSERT_TRUE(storage.exists("user.xml"));
            ASSERT_EQ(storage.readText("user.xml"), contents) << i;
            ASSERT_EQ(storage.readText("n" + std::to_string(i % 3) + ".json"), std::to_string(i)) << i;
        }
        // The last contents are at least 100 + 37 * 199 = 7463 bytes, far over the bound of 100.
        EXPECT_EQ(storage.readText("user.xml", 100), std::nullopt) << "a queued write is held to the read's bound too";
    } // the storage waits for its writes
    EXPECT_EQ(readPlain(tmp.path() / "user.xml"), bigContents('a' + 199 % 26, 100 + 37 * 199));
    // Each file keeps the last round with its remainder by 3: 198 leaves 0, 199 leaves 1 and 197
    // leaves 2.
    EXPECT_EQ(readPlain(tmp.path() / "n0.json"), "198");
    EXPECT_EQ(readPlain(tmp.path() / "n1.json"), "199");
    EXPECT_EQ(readPlain(tmp.path() / "n2.json"), "197");
    EXPECT_EQ(namesIn(tmp.path()), (std::vector<std::string> { "n0.json", "n1.json", "n2.json", "user.xml" }));
}

TEST(StorageInBackground, RemoveAndKeepAsideActOnTheQueuedWritesAndNothingComesBack)
{
    TempDir tmp;
    {
        rt::Storage storage(tmp.path().string());
        storage.writeInBackground();
        // Repeating the pair gives a late write many chances to bring the file back after its
        // removal; the listing at the end would show it.
        for (int i = 0; i < 20; ++i) {
            ASSERT_TRUE(storage.writeAtomic("outbox_0.hit", "hit " + std::to_string(i)));
            ASSERT_TRUE(storage.remove("outbox_0.hit"));
            ASSERT_FALSE(storage.exists("outbox_0.hit"));
            ASSERT_EQ(storage.readText("outbox_0.hit"), std::nullopt);
        }
        ASSERT_TRUE(storage.writeAtomic("user.xml", "broken"));
        EXPECT_EQ(storage.keepAside("user.xml", 1700000000123), "user.xml.bad-1700000000123");
        EXPECT_FALSE(storage.exists("user.xml"));
        // The contents must be readable under the new name whether or not the original write had
        // reached the disk.
        EXPECT_EQ(storage.readText("user.xml.bad-1700000000123"), "broken");
        // A temporary of an interrupted write is only removed once no write of ours is on its way.
        writePlain(tmp.path() / ".state.xml.tmp-Ab12Cd", "half");
        ASSERT_TRUE(storage.writeAtomic("state.xml", "whole"));
        // The predicate accepts any target, yet the count is 1: the planted half file goes, while
        // the queued write of state.xml is neither counted nor lost.
        EXPECT_EQ(storage.removeLeftoverTemporaries([](std::string_view) { return true; }), 1);
    }
    EXPECT_EQ(namesIn(tmp.path()), (std::vector<std::string> { "state.xml", "user.xml.bad-1700000000123" }));
    EXPECT_EQ(readPlain(tmp.path() / "state.xml"), "whole");
}

TEST(StorageInBackground, RemovalsTakeTheirTurnAmongTheWritesAndAFailedOneIsLoggedOnTheCallersThread)
{
    TempDir tmp;
    writePlain(tmp.path() / "old.hit", "sent");
    // A directory with something in it cannot be removed by a plain remove, which provides the one
    // real failure.
    fs::create_directories(tmp.path() / "dir.hit" / "inside");
    // Declared outside the inner scope so that it outlives the storage and still catches what is
    // logged while the destructor finishes the queue.
    qztest::LogCapture log;
    {
        rt::Storage storage(tmp.path().string());
        storage.writeInBackground();
        EXPECT_TRUE(storage.remove("old.hit"));
        EXPECT_FALSE(storage.exists("old.hit")) << "gone at once, though the disk has not been touched yet";
        EXPECT_EQ(storage.readText("old.hit"), std::nullopt);
        EXPECT_TRUE(storage.remove("never.hit")) << "nothing there is no failure";
        EXPECT_TRUE(storage.remove("dir.hit")) << "queued; the failure comes later";
        // From here writes and removals of the same names alternate. Run in order they leave
        // old.hit with "last" and no gone.hit; any reordering or dropped step could change that.
        ASSERT_TRUE(storage.writeAtomic("old.hit", "again"));
        EXPECT_EQ(storage.readText("old.hit"), "again");
        ASSERT_TRUE(storage.remove("old.hit"));
        ASSERT_TRUE(storage.writeAtomic("old.hit", "last"));
        ASSERT_TRUE(storage.writeAtomic("gone.hit", "soon removed"));
        ASSERT_TRUE(storage.remove("gone.hit"));
    }
    // One line, for dir.hit; removing never.hit, which did not exist, adds none.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("cannot remove " + (tmp.path() / "dir.hit").string()), std::string::npos) << log.lines[0];
    EXPECT_FALSE(log.fromAnotherThread);
    EXPECT_EQ(namesIn(tmp.path()), (std::vector<std::string> { "dir.hit", "old.hit" }));
    EXPECT_EQ(readPlain(tmp.path() / "old.hit"), "last");
}

TEST(StorageInBackground, AFailedWriteIsLoggedOnTheCallersThreadAndKeepsNoTemporary)
{
    TempDir tmp;
    // The directory in the target's place makes the final rename fail, after the temporary has
    // been written.
    fs::create_directories(tmp.path() / "f.txt" / "inside");
    qztest::LogCapture log;
    {
        rt::Storage storage(tmp.path().string());
        storage.writeInBackground();
        EXPECT_TRUE(storage.writeAtomic("f.txt", "over a directory")) << "queued; the failure comes later";
        ASSERT_TRUE(storage.writeAtomic("g.txt", "fine"));
    }
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("rename failed for " + (tmp.path() / "f.txt").string()), std::string::npos) << log.lines[0];
    EXPECT_FALSE(log.fromAnotherThread);
    // The exact listing shows that the failed write's temporary was deleted and that the write
    // queued after it still went through.
    EXPECT_EQ(namesIn(tmp.path()), (std::vector<std::string> { "f.txt", "g.txt" }));
    EXPECT_TRUE(fs::is_directory(tmp.path() / "f.txt"));
}

TEST(StorageFiles, ReadOfADirectoryIsNothing)
{
    TempDir tmp;
    rt::Storage storage(tmp.path().string());
    fs::create_directory(tmp.path() / "sub");
    EXPECT_EQ(storage.readText("sub"), std::nullopt);
}

TEST(StorageFiles, ANamedPipeADeviceOrAFileOverTheBoundIsNothingAndNoReadWaits)
{
    TempDir tmp;
    rt::Storage storage(tmp.path().string());
    ASSERT_EQ(::mkfifo((tmp.path() / "pipe.xml").c_str(), 0600), 0);
    // The device never reaches an end of file, so reading it as an ordinary file would not finish.
    fs::create_symlink("/dev/zero", tmp.path() / "zero.xml");
    // One byte over the bound used below; its neighbour is exactly at the bound and must still be
    // read.
    writePlain(tmp.path() / "big.xml", std::string(1001, 'x'));
    writePlain(tmp.path() / "fits.xml", std::string(1000, 'x'));
    // Opening a named pipe for reading waits for a writer for ever unless it is opened non-blocking.
    auto outcome = qztest::runInChild([&] {
        // Done in a child so that a blocked read is reported as Hung instead of stopping the whole
        // test run.
        return storage.readText("pipe.xml") == std::nullopt && storage.readText("zero.xml") == std::nullopt
            && !rt::readRegularFile((tmp.path() / "pipe.xml").string(), 1000);
    });
    EXPECT_EQ(outcome, qztest::ChildOutcome::Passed) << (outcome == qztest::ChildOutcome::Hung ? "the read waited on the pipe" : "");
    EXPECT_EQ(storage.readText("big.xml", 1000), std::nullopt);
    EXPECT_EQ(storage.readText("fits.xml", 1000), std::string(1000, 'x'));
    std::string error;
    EXPECT_FALSE(rt::readRegularFile((tmp.path() / "big.xml").string(), 1000, &error));
    EXPECT_NE(error.find("1001"), std::string::npos) << error;
    // The string still holds the message from the oversized file, so finding it empty afterwards
    // shows that the call clears it.
    EXPECT_FALSE(rt::readRegularFile((tmp.path() / "absent.xml").string(), 1000, &error));
    EXPECT_EQ(error, "") << "an absent file is no fault to report";
}

TEST(StorageFiles, ReadReplacesInvalidUtf8)
{
    TempDir tmp;
    rt::Storage storage(tmp.path().string());
    // FF cannot occur in UTF-8, and E2 82 is a three-byte sequence missing its last byte. Each
    // becomes one replacement character, while the valid two-byte letters between them pass
    // unchanged.
    writePlain(tmp.path() / "t.txt", "ok \xFF \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xE2\x82");
    EXPECT_EQ(storage.readText("t.txt"), "ok \xEF\xBF\xBD \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xEF\xBF\xBD");
}

// A cut-off but so far valid sequence gives one replacement, while a byte that cannot continue its
// lead is judged anew. E2 82 before y gives one, but ED A0 80 gives three, as A0 may not follow ED
// and both remaining bytes then stand alone.
TEST(SanitizeUtf8, ReplacesEachIllFormedSequenceOnce)
{
    // U+FFFD, the replacement character, in UTF-8.
    const std::string R = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        // Inputs with a nul need an explicit length, or the string would end there. Some literals
        // are split because a hex escape would otherwise swallow a following letter such as b or
        // A.
        std::string in, out;
    } cases[] = {
        { "empty", "", "" },
        { "ascii with nul", std::string("a\0b", 3), std::string("a\0b", 3) },
        { "two, three and four byte sequences", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80" },
        { "highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF" },
        { "lone continuation bytes", "a\x80\xBF" "b", "a" + R + R + "b" },
        { "bytes that never occur", "\xC0\xC1\xF5\xFF", R + R + R + R },
        { "overlong slash", "\xC0\xAF", R + R },
        { "overlong three bytes", "\xE0\x80\xAF", R + R + R },
        { "surrogate", "\xED\xA0\x80", R + R + R },
        { "above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R },
        { "truncated three-byte sequence in the middle", "x\xE2\x82y", "x" + R + "y" },
        { "truncated four-byte sequence at the end", "x\xF0\x9F\x98", "x" + R },
        { "lead byte followed by ascii", "\xC3" "A", R + "A" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::sanitizeUtf8(c.in), c.out) << c.name;
}

TEST(StorageKeepAside, RenamesWithTimestampAndNeverOverwritesEarlierOnes)
{
    TempDir tmp;
    rt::Storage storage(tmp.path().string());
    ASSERT_TRUE(storage.writeAtomic("user.xml", "first broken"));
    EXPECT_EQ(storage.keepAside("user.xml", 1700000000123), "user.xml.bad-1700000000123");
    EXPECT_FALSE(storage.exists("user.xml"));

    ASSERT_TRUE(storage.writeAtomic("user.xml", "second broken"));
    // The same timestamp again must not replace the first file, so the name gains a counter.
    EXPECT_EQ(storage.keepAside("user.xml", 1700000000123), "user.xml.bad-1700000000123-1");

    EXPECT_EQ(storage.readText("user.xml.bad-1700000000123"), "first broken");
    EXPECT_EQ(storage.readText("user.xml.bad-1700000000123-1"), "second broken");
    // With no user.xml left to rename, the answer is an empty name.
    EXPECT_EQ(storage.keepAside("user.xml", 1700000000999), "");
}

TEST(StorageDefaultDirectory, FollowsTheEnvironmentAndFallsBack)
{
    TempDir tmp;
    const std::string xdg = (tmp.path() / "xdg").string();
    const std::string home = (tmp.path() / "home").string();
    struct Case {
        const char* name;
        const char* xdgDataHome;
        const char* home;
        std::string expected;
    } cases[] = {
        { "data home", xdg.c_str(), home.c_str(), xdg + "/qz/qz" },
        { "home only", nullptr, home.c_str(), home + "/.local/share/qz/qz" },
        // An empty or relative data home is ignored, not taken as the filesystem's root.
        { "empty data home", "", home.c_str(), home + "/.local/share/qz/qz" },
        { "relative data home", "data", home.c_str(), home + "/.local/share/qz/qz" },
        { "home cannot hold it", nullptr, "/proc/qz-no-home", "/proc/qz-no-home/.local/share/qz" },
        { "neither", nullptr, nullptr, "./qz-data" },
    };
    // No directory can be created under /proc, and the path expected there ends in one qz rather
    // than two. With neither variable the result is relative to the working directory.
    for (const auto& c : cases) {
        // Both variables are set inside the loop body, so each case's values are undone before the
        // next case begins.
        qztest::ScopedEnv x("XDG_DATA_HOME", c.xdgDataHome);
        qztest::ScopedEnv h("HOME", c.home);
        EXPECT_EQ(rt::Storage::defaultDirectory(), c.expected) << c.name;
    }
}
