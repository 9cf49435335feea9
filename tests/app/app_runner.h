#pragma once
// Runs the executable's entry point in the test process or in a child, capturing its output.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/application.h"

namespace app::testing {

struct AppResult {
    int code;
    std::string out, err;
};

inline AppResult runApp(std::vector<std::string> args) {
    args.insert(args.begin(), "superhero");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int code = app::run(static_cast<int>(argv.size()), argv.data());
    std::string out = ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    return {code, out, err};
}

// The same in a child process that, when run as root, is an ordinary user (nobody) first, so
// file permissions hold. Only the exit code and stderr come back.
inline AppResult runAppAsNobody(std::vector<std::string> args) {
    int fds[2];
    if (::pipe(fds) != 0) return {-1, {}, "pipe failed"};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], STDERR_FILENO);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        args.insert(args.begin(), "superhero");
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        ::_exit(app::run(static_cast<int>(argv.size()), argv.data()));
    }
    ::close(fds[1]);
    std::string err;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        err.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}, err};
}

// The same in a fresh child process, as a player starts the game (class-wide game values
// start anew); stdout and stderr come back together.
inline AppResult runAppInChild(std::vector<std::string> args) {
    int fds[2];
    if (::pipe(fds) != 0) return {-1, {}, "pipe failed"};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], STDOUT_FILENO);
        ::dup2(fds[1], STDERR_FILENO);
        args.insert(args.begin(), "superhero");
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        const int code = app::run(static_cast<int>(argv.size()), argv.data());
        std::fflush(nullptr);
        ::_exit(code);
    }
    ::close(fds[1]);
    std::string output;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        output.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output, output};
}

inline long lineCount(const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
}

}  // namespace app::testing
