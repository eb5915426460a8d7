/*
 * Sets up loopback sockets that never call accept: one leaves a connected client waiting, the
 * other keeps its queue filled with a connection of its own. Both bind without naming a port, so
 * the system picks a free one, and getsockname reads it back for port().
 */
#include "tests/support/loopback_listeners.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test_support {

SilentServer::SilentServer() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(socket_, reinterpret_cast<sockaddr*>(&address), length);
  // The kernel completes the handshake for a queued connection, so a client connects although
  // nobody accepts it.
  listen(socket_, 4);
  getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
}

SilentServer::~SilentServer() { close(socket_); }

FullListener::FullListener() {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 0) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return;
  filler_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port is published only once the filler has connected; on failure it stays 0.
  if (connect(filler_, reinterpret_cast<sockaddr*>(&address), length) == 0) port_ = ntohs(address.sin_port);
}

FullListener::~FullListener() {
  close(filler_);
  close(listener_);
}

}  // namespace test_support
