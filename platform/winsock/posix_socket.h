#pragma once
// Inside the socket stand-in: the POSIX socket calls it stands on, behind
// an interface free of the system headers (their macros clash with the
// Windows names of winsock.h). Every call returns a negative errno value on
// failure.

#include <cstddef>
#include <cstdint>

namespace winsock::posix {

struct Address {
  bool ipv6;
  std::uint16_t port;  // network byte order
  std::uint32_t flowInfo;
  std::uint8_t bytes[16];  // IPv4 uses the first four, in network order
  std::uint32_t scopeId;
};

// A TCP socket descriptor, closed on exec; IPv6 sockets take IPv6 only.
int Open(bool ipv6);
void Close(int fd);
int SetNonBlocking(int fd);
int Bind(int fd, const Address& address);
int Listen(int fd, int backlog);
int Accept(int fd, Address* peer, bool nonBlocking);
// 1 when the connection is under way (non-blocking), 0 when made.
int Connect(int fd, const Address& address);
long Send(int fd, const void* data, std::size_t size);
long Receive(int fd, void* buffer, std::size_t size, bool peek);
int LocalAddress(int fd, Address* address);

struct Readiness {
  int fd;
  bool readable;    // data, end of stream or an error waits
  bool writable;    // also set when a connection attempt has ended
  bool peerClosed;  // the peer has ended its side (data may still wait)
};
// Fills in the readiness of every descriptor without waiting.
void PollNow(Readiness* descriptors, int count);
// The error of a finished connection attempt (0: connected), as errno.
int TakePendingError(int fd);
// 1 when data waits, 0 at the end of the stream, else -errno (-EAGAIN when
// nothing waits).
int PeekState(int fd);

}  // namespace winsock::posix
