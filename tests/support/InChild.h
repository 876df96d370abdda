#pragma once
// Runs a piece of a test in a forked child with a deadline, for faults that show as a hang (an
// open(2) that waits for ever): the child is killed when it overruns, so the test fails instead
// of hanging until CTest's timeout. The deadline is generous, far above what the work takes on a
// loaded machine; it only tells "ends" from "never ends".
#include <chrono>
#include <functional>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qztest {

enum class ChildOutcome { Passed, Failed, Hung };

inline ChildOutcome runInChild(const std::function<bool()>& body, std::chrono::seconds deadline = std::chrono::seconds(60))
{
    pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body() ? 0 : 1);
    if (pid < 0)
        return ChildOutcome::Failed;
    const auto until = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return ChildOutcome::Hung;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildOutcome::Passed : ChildOutcome::Failed;
}

} // namespace qztest
