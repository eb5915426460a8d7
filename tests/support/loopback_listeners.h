#pragma once
// Listening sockets on the loopback address that a transfer under test can
// be pointed at. Kept out of line: the system's socket headers define
// macros (AF_INET, htons...) that would break the Windows socket stand-ins
// in every test file compiled after them.

#include <string>

namespace test_support {

// Takes the connection and never answers: a transfer to it runs until it is
// stopped.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  int port() const { return port_; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/never.txt"; }

 private:
  int socket_ = -1;
  int port_ = 0;
};

// A port that takes no more connections: the one place of its queue is
// taken and nobody accepts, so a new connection is never made. port() is 0
// when it could not be set up.
class FullListener {
 public:
  FullListener();
  ~FullListener();
  FullListener(const FullListener&) = delete;
  FullListener& operator=(const FullListener&) = delete;
  int port() const { return port_; }

 private:
  int listener_ = -1;
  int filler_ = -1;
  int port_ = 0;
};

}  // namespace test_support
