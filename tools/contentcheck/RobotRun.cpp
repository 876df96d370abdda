/*
 * Starts the launcher as a child process with a data directory of its own, copies what it prints
 * to the given stream, and turns the way it ended into an exit code. The directory is named after
 * this process's id, so checks running side by side do not share one, and it is removed after the
 * run.
 */
#include "contentcheck/RobotRun.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#ifndef QZ_LAUNCHER_PATH
#define QZ_LAUNCHER_PATH "qz_desktop"
#endif

namespace qzcheck {

std::string launcherPath()
{
    const char* fromEnv = std::getenv("QZ_LAUNCHER");
    // A variable that is set but empty counts as not set.
    return fromEnv && *fromEnv ? fromEnv : QZ_LAUNCHER_PATH;
}

RobotRun playWithRobot(const std::vector<std::string>& contentArgs, std::ostream& out)
{
    namespace fs = std::filesystem;
    RobotRun result;
    std::error_code ec;
    fs::path dataDir = fs::temp_directory_path(ec) / ("qz-content-check-play-" + std::to_string(::getpid()));
    fs::remove_all(dataDir, ec);
    fs::create_directories(dataDir, ec);

    // Run directly, never through a shell: the addresses come from the author's command line.
    std::vector<std::string> args { launcherPath(), "--headless", "--fast", "--autoplay", "--frames", "5000000", "--data-dir", dataDir.string() };
    args.insert(args.end(), contentArgs.begin(), contentArgs.end());
    // The pointers lead into the strings of args, so args must not change from here until the
    // child is started. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        result.error = std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // The spawn call returns its error number instead of setting errno. exitCode keeps its 0 here,
    // so a caller has to look at error as well.
    if (spawned != 0) {
        ::close(pipeFds[0]);
        result.error = "cannot start the launcher " + args[0] + ": " + std::strerror(spawned);
        return result;
    }
    std::array<char, 4096> buffer;
    // The read ends once no write end is open, which is why this process closed its own copy
    // first. Reading before waiting also keeps the child from blocking on a full pipe.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer.data(), buffer.size())) > 0;)
        out.write(buffer.data(), n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A launcher ended by a signal has no exit code and counts as 1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    fs::remove_all(dataDir, ec);
    return result;
}

} // namespace qzcheck
