#pragma once

// Runs a program with pipes on its stdin and stdout and its stderr in a file, for the tests
// that drive the real fruitplay binary.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

class ChildProcess {
public:
    // Starts `program` with `args`; stderr goes to `stderrPath`. `environment` changes the
    // child's environment: "NAME=VALUE" sets a variable, a bare "NAME" removes it. A non-empty
    // `workDir` is the child's working directory.
    ChildProcess(const std::string& program, const std::vector<std::string>& args, const std::string& stderrPath,
                 const std::vector<std::string>& environment = {}, const std::string& workDir = "")
        : stderrPath_(stderrPath) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // Signals as a program started from a terminal has them, whatever the runner ignores.
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGTERM, SIG_DFL);
            // The interface language follows the locale: every run starts from none, as a test
            // machine's own may be anything, and a test that wants one sets it.
            for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) ::unsetenv(name);
            for (const auto& change : environment) {
                std::size_t eq = change.find('=');
                if (eq == std::string::npos) ::unsetenv(change.c_str());
                else ::setenv(change.substr(0, eq).c_str(), change.substr(eq + 1).c_str(), 1);
            }
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            int err = ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) ::dup2(err, STDERR_FILENO);
            if (!workDir.empty() && ::chdir(workDir.c_str()) != 0) ::_exit(127);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        stdin_ = in[1];
        stdout_ = out[0];
        // A child that exits early must not kill the test with SIGPIPE.
        std::signal(SIGPIPE, SIG_IGN);
    }

    ~ChildProcess() {
        closeInput();
        if (stdout_ >= 0) ::close(stdout_);
        if (pid_ > 0 && !exitCode_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    bool started() const { return pid_ > 0; }

    bool send(const std::string& line) {
        std::string data = line + "\n";
        return stdin_ >= 0 && ::write(stdin_, data.data(), data.size()) == static_cast<ssize_t>(data.size());
    }

    void closeInput() {
        if (stdin_ >= 0) ::close(stdin_);
        stdin_ = -1;
    }

    // The next line on the child's stdout without its line break; nullopt at end of output or
    // when nothing arrives for `timeoutMs` (a hung child, not a measure of speed).
    std::optional<std::string> readLine(int timeoutMs = 120000) {
        for (;;) {
            std::size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            if (!fill(timeoutMs)) return std::nullopt;
        }
    }

    // Everything left on stdout until the child closes it.
    std::string readRest(int timeoutMs = 120000) {
        while (fill(timeoutMs)) {
        }
        std::string rest;
        rest.swap(buffer_);
        return rest;
    }

    // Waits for the end; the exit code, or 128 + signal number.
    int wait() {
        if (exitCode_) return *exitCode_;
        closeInput();
        int status = 0;
        if (::waitpid(pid_, &status, 0) != pid_) return -1;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return *exitCode_;
    }

    // The exit code if the child ends within `timeoutMs` (a hang guard), else nullopt.
    std::optional<int> waitFor(int timeoutMs) {
        if (exitCode_) return exitCode_;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            int status = 0;
            pid_t r = ::waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return exitCode_;
            }
            if (r < 0 || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    bool signal(int sig) const { return pid_ > 0 && !exitCode_ && ::kill(pid_, sig) == 0; }
    pid_t pid() const { return pid_; }

    std::string stderrText() const {
        std::ifstream in(stderrPath_);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

private:
    bool fill(int timeoutMs) {
        if (stdout_ < 0) return false;
        pollfd p{stdout_, POLLIN, 0};
        int r = ::poll(&p, 1, timeoutMs);
        if (r <= 0) return false;
        char chunk[65536];
        ssize_t n = ::read(stdout_, chunk, sizeof chunk);
        if (n <= 0) {
            ::close(stdout_);
            stdout_ = -1;
            return false;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    std::string stderrPath_;
    pid_t pid_ = -1;
    int stdin_ = -1, stdout_ = -1;
    std::string buffer_;
    std::optional<int> exitCode_;
};
