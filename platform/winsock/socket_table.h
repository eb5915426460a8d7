#pragma once
// Inside the socket stand-in: the table of open sockets, shared by the
// socket calls (sockets.cpp) and the notifications (async_select.cpp).
// Every field is guarded by TableMutex().

#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "platform/winsock/winsock.h"

namespace winsock::detail {

struct Registration {
  HWND window = nullptr;
  UINT message = 0;
  std::int32_t events = 0;
  // The events that may be posted next; posting one disarms it until the
  // call that consumes it.
  std::int32_t armed = 0;
};

// The descriptor is closed when the last holder lets go, so a call running
// without the table lock never sees its descriptor reused.
struct SocketEntry {
  explicit SocketEntry(int descriptor, int windowsFamily) : fd(descriptor), family(windowsFamily) {}
  ~SocketEntry();
  SocketEntry(const SocketEntry&) = delete;
  SocketEntry& operator=(const SocketEntry&) = delete;

  const int fd;
  const int family;  // AF_INET or AF_INET6 (Windows numbers)
  bool nonBlocking = false;
  bool listening = false;
  bool connecting = false;
  bool connected = false;
  bool closePosted = false;
  Registration registration;
};

using SocketPointer = std::shared_ptr<SocketEntry>;

struct SocketTable {
  int startCount = 0;
  SOCKET nextSocket = 0x100;
  std::map<SOCKET, SocketPointer> sockets;
  // Notifications posted to each window and not yet taken, oldest first.
  std::map<HWND, std::deque<SocketNotification>> queues;
};

std::mutex& TableMutex();
// With the mutex held.
SocketTable& Table();
// With the mutex held: the socket's entry, or null (last error WSAENOTSOCK,
// or WSANOTINITIALISED before WSAStartup).
SocketEntry* FindSocket(SOCKET s);
// With the mutex held: forgets the notifications queued for the socket.
void DropNotifications(SOCKET s);
// Takes the mutex: the socket's entry kept alive for a call made without
// the mutex, or null (with the last error set).
SocketPointer HoldSocket(SOCKET s);
void DropAllNotifications();

// Sets the last error and returns SOCKET_ERROR.
int Fail(int error);
// The Windows error number for a POSIX errno value.
int ErrorFromErrno(int error);

}  // namespace winsock::detail
