#pragma once
// The download tests' server (http_test_server.py) in a child process that
// cannot outlive the test: it serves until its standard input closes, which
// the destructor does (and the kernel does when the test program dies);
// the destructor then reaps it, killing it when it lingers. Programs that
// use it define HTTP_TEST_SERVER_SCRIPT as the path of the script.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/support/deadline.h"

extern char** environ;

namespace test_support {

class LocalHttpServer {
 public:
  // HTTPS when a certificate and key file are given.
  explicit LocalHttpServer(const std::string& certificate = {}, const std::string& key = {}) {
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    std::string python = "python3";
    std::string script = HTTP_TEST_SERVER_SCRIPT;
    std::string cert = certificate;
    std::string keyFile = key;
    char* argv[] = {python.data(), script.data(), certificate.empty() ? nullptr : cert.data(), keyFile.data(),
                    nullptr};
    if (posix_spawnp(&child_, "python3", &actions, nullptr, argv, environ) != 0) child_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    stdin_ = input[1];
    pollfd wait{output[0], POLLIN, 0};
    std::string line;
    char c = 0;
    while (child_ > 0 && poll(&wait, 1, 10000) > 0 && read(output[0], &c, 1) == 1 && c != '\n') line += c;
    close(output[0]);
    port_ = line.empty() ? 0 : std::stoi(line);
  }
  ~LocalHttpServer() {
    if (stdin_ >= 0) close(stdin_);
    if (child_ <= 0) return;
    if (test_support::PollUntil([this] { return waitpid(child_, nullptr, WNOHANG) == child_; }, 5000)) return;
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int port() const { return port_; }
  std::string Url(const std::string& path, bool secure = false) const {
    return std::string(secure ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  pid_t child_ = -1;
  int stdin_ = -1;
  int port_ = 0;
};

}  // namespace test_support
