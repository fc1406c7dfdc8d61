// Child processes for the tests: posix_spawn, then a polling wait with a kill
// at the time bound.
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

// Starts programs with posix_spawn, polls for their end and kills those that overrun their time.
// The state is m_pid, which is positive from a successful Start until the child has been reaped;
// Signal, Wait and the destructor act only in that span. RunChild joins Start and Wait for callers
// with nothing to do in between.
extern char** environ;

RunningChild::~RunningChild() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

bool RunningChild::Start(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env, const std::string& stderrPath) {
    // A second start would overwrite the pid of a child not yet reaped.
    if (m_pid > 0) return false;
    // posix_spawn wants writable char pointers, so they point into these copies, which must not
    // change until it returns.
    std::vector<std::string> argStore = args;
    std::vector<std::string> envStore = env;
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!stderrPath.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number, not -1.
    if (spawned != 0) return false;
    m_pid = pid;
    return true;
}

bool RunningChild::Signal(int signal) { return m_pid > 0 && kill(m_pid, signal) == 0; }

ChildResult RunningChild::Wait(int timeoutSeconds) {
    ChildResult result;
    if (m_pid <= 0) return result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            // Once reaped, the pid may be reused; clearing it keeps the destructor from killing
            // another process.
            m_pid = 0;
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_pid = 0;
    result.finished = WIFEXITED(status);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& env, int timeoutSeconds, const std::string& stderrPath) {
    RunningChild child;
    // Looks like a timeout to the caller: not finished, status -1, signal 0.
    if (!child.Start(program, args, env, stderrPath)) return ChildResult{};
    return child.Wait(timeoutSeconds);
}

std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& prefixes) {
    std::vector<std::string> kept;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool drop = false;
        // rfind from position 0 matches only at the start: "AB" drops "ABC=1" but keeps "XAB=1".
        for (const std::string& p : prefixes) drop = drop || entry.rfind(p, 0) == 0;
        if (!drop) kept.push_back(entry);
    }
    return kept;
}
