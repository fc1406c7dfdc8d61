// Runs a program as a child process with its own environment and a time
// bound, for the tests that start the real program.
#pragma once

#include <string>
#include <vector>

struct ChildResult {
    bool finished = false;  // exited by itself within the time bound
    int status = -1;        // its exit status (-1 when it did not exit)
};

// Starts program (argv[0]) with args after it and exactly env as its
// environment, and waits for it; kills it after timeoutSeconds. A program
// that cannot be started gives finished false.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& env, int timeoutSeconds);

// This process's environment without the entries that start with one of the
// prefixes, in its order.
std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& prefixes);
