// A program the tests start, with its output in a log file; it dies with the test program whatever happens.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace qv::cloud::test {

class ChildProcess {
public:
    ChildProcess() = default;
    /// Starts `argv` with standard output and error appended to `logFile`.
    ChildProcess(const std::vector<std::string>& argv, const std::string& logFile);
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ~ChildProcess();

    pid_t Pid() const { return pid_; }
    bool Running();
    /// Sends `signal` and waits for the end; returns the wait status.
    int Stop(int signal);
    /// Waits for the program to end by itself; returns the wait status.
    int Wait();

    /// Runs a command to its end and returns its exit code (-1 when it did not exit).
    static int Run(const std::vector<std::string>& argv, const std::string& logFile);

private:
    pid_t pid_ = -1;
};

}  // namespace qv::cloud::test
