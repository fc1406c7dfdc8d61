// Runs a program as a child process with its own environment and a time
// bound, for the tests that start the real program.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ChildResult {
    bool finished = false;  // exited by itself within the time bound
    int status = -1;        // its exit status (-1 when it did not exit)
    int signal = 0;         // the signal that ended it (0 when it exited or timed out)
};

// A child started and not yet waited for, so that a test can act on it
// while it runs (send it a signal).
class RunningChild {
public:
    RunningChild() = default;
    // Kills and reaps a child that was not waited for.
    ~RunningChild();
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;

    // Starts program (argv[0]) with args after it and exactly env as its
    // environment; its standard error goes to stderrPath when one is given.
    // False when it cannot be started.
    bool Start(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
               const std::string& stderrPath = "");
    // Sends the signal; false when the child is gone or was never started.
    bool Signal(int signal);
    // Waits for the end; after timeoutSeconds the child is killed and the
    // result says it did not finish.
    ChildResult Wait(int timeoutSeconds);

private:
    pid_t m_pid = 0;
};

// Starts the program as RunningChild::Start does and waits for it.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& env, int timeoutSeconds, const std::string& stderrPath = "");

// This process's environment without the entries that start with one of the
// prefixes, in its order.
std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& prefixes);
