// The POSIX side of the socket stand-in.

#include "platform/winsock/posix_socket.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace winsock::posix {
namespace {

// Call it directly after the system call, since any other library call in between may overwrite
// errno.
int Result(int value) { return value < 0 ? -errno : value; }

// Zeroes the whole structure first, so padding such as sin_zero reaches the kernel as zeros. The
// return value is the exact length bind and connect need for that family. Port and address bytes
// are copied unswapped, because both sides hold them in network order.
socklen_t ToSockaddr(const Address& address, sockaddr_storage* out) {
  std::memset(out, 0, sizeof(*out));
  if (address.ipv6) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(out);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = address.port;
    in6->sin6_flowinfo = address.flowInfo;
    std::memcpy(in6->sin6_addr.s6_addr, address.bytes, 16);
    in6->sin6_scope_id = address.scopeId;
    return sizeof(sockaddr_in6);
  }
  auto* in = reinterpret_cast<sockaddr_in*>(out);
  in->sin_family = AF_INET;
  in->sin_port = address.port;
  std::memcpy(&in->sin_addr.s_addr, address.bytes, 4);
  return sizeof(sockaddr_in);
}

// A family other than AF_INET6 is read as IPv4; the zeroed Address then leaves ipv6 false and the
// last twelve bytes zero.
Address FromSockaddr(const sockaddr_storage& in) {
  Address address{};
  if (in.ss_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&in);
    address.ipv6 = true;
    address.port = in6->sin6_port;
    address.flowInfo = in6->sin6_flowinfo;
    std::memcpy(address.bytes, in6->sin6_addr.s6_addr, 16);
    address.scopeId = in6->sin6_scope_id;
  } else {
    const auto* in4 = reinterpret_cast<const sockaddr_in*>(&in);
    address.port = in4->sin_port;
    std::memcpy(address.bytes, &in4->sin_addr.s_addr, 4);
  }
  return address;
}

}  // namespace

int Open(bool ipv6) {
  // Asking for close-on-exec here leaves no moment in which another thread's fork and exec could
  // inherit the descriptor.
  const int fd = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  // Without this option an IPv6 listener may also take IPv4 clients, as mapped addresses, and
  // collide with an IPv4 socket on the same port. It has to be set before bind.
  if (fd >= 0 && ipv6) {
    const int on = 1;
    ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof(on));
  }
  return Result(fd);
}

void Close(int fd) { ::close(fd); }

int SetNonBlocking(int fd) {
  // The current flags are read first so that setting O_NONBLOCK keeps the others.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return -errno;
  return Result(::fcntl(fd, F_SETFL, flags | O_NONBLOCK));
}

int Bind(int fd, const Address& address) {
  sockaddr_storage storage;
  const socklen_t length = ToSockaddr(address, &storage);
  return Result(::bind(fd, reinterpret_cast<const sockaddr*>(&storage), length));
}

// Zero and negative backlogs become 1, and the far larger Windows SOMAXCONN (0x7FFFFFFF) is cut to
// the system's own constant.
int Listen(int fd, int backlog) { return Result(::listen(fd, std::clamp(backlog, 1, SOMAXCONN))); }

int Accept(int fd, Address* peer, bool nonBlocking) {
  sockaddr_storage storage{};
  socklen_t length = sizeof(storage);
  // On Linux an accepted socket does not inherit O_NONBLOCK from the listener, so the mode is
  // passed explicitly.
  const int accepted = ::accept4(fd, reinterpret_cast<sockaddr*>(&storage), &length,
                                 SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0));
  if (accepted < 0) return -errno;
  *peer = FromSockaddr(storage);
  return accepted;
}

int Connect(int fd, const Address& address) {
  sockaddr_storage storage;
  const socklen_t length = ToSockaddr(address, &storage);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&storage), length) == 0) return 0;
  return errno == EINPROGRESS ? 1 : -errno;
}

long Send(int fd, const void* data, std::size_t size) {
  // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE and by
  // default end the process; this way it comes back as -EPIPE.
  const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
  return sent < 0 ? -errno : static_cast<long>(sent);
}

long Receive(int fd, void* buffer, std::size_t size, bool peek) {
  const ssize_t received = ::recv(fd, buffer, size, peek ? MSG_PEEK : 0);
  return received < 0 ? -errno : static_cast<long>(received);
}

int LocalAddress(int fd, Address* address) {
  sockaddr_storage storage{};
  socklen_t length = sizeof(storage);
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0) return -errno;
  *address = FromSockaddr(storage);
  return 0;
}

void PollNow(Readiness* descriptors, int count) {
  std::vector<pollfd> polls(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) polls[i] = {descriptors[i].fd, POLLIN | POLLOUT | POLLRDHUP, 0};
  // A failed poll clears the results, so every descriptor is reported as not ready.
  if (count > 0 && ::poll(polls.data(), polls.size(), 0) < 0) {
    for (pollfd& poll : polls) poll.revents = 0;
  }
  for (int i = 0; i < count; ++i) {
    const short events = polls[i].revents;
    // Hang-ups and errors count as both readable and writable, so a refused connection attempt
    // shows up as writable. A peer that only ended its sending side gives POLLIN and POLLRDHUP:
    // readable and peerClosed.
    descriptors[i].readable = (events & (POLLIN | POLLHUP | POLLERR)) != 0;
    descriptors[i].writable = (events & (POLLOUT | POLLHUP | POLLERR)) != 0;
    descriptors[i].peerClosed = (events & (POLLRDHUP | POLLHUP)) != 0;
  }
}

// Reading SO_ERROR also clears it, so a second call returns 0. The error comes back as a positive
// errno, unlike the negative results of the other calls.
int TakePendingError(int fd) {
  int error = 0;
  socklen_t length = sizeof(error);
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
  return error;
}

int PeekState(int fd) {
  char byte = 0;
  // Peeking leaves the byte for the next real read, and MSG_DONTWAIT keeps the call from waiting
  // even on a blocking socket.
  const ssize_t received = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (received < 0) return -errno;
  return received > 0 ? 1 : 0;
}

}  // namespace winsock::posix
