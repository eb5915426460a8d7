// The socket stand-in's table of open sockets, its last error and the
// translation of POSIX error numbers.

#include "platform/winsock/socket_table.h"

#include <algorithm>
#include <cerrno>

#include "platform/winsock/posix_socket.h"

namespace winsock {
namespace {

// Each thread has its own value, so it needs no mutex and one thread's failure does not overwrite
// another's.
thread_local int t_lastError = 0;

}  // namespace

int WSAGetLastError() { return t_lastError; }

void WSASetLastError(int error) { t_lastError = error; }

namespace detail {

SocketEntry::~SocketEntry() { posix::Close(fd); }

std::mutex& TableMutex() {
  static std::mutex mutex;
  return mutex;
}

SocketTable& Table() {
  static SocketTable table;
  return table;
}

// The start count is tested first, so after the last WSACleanup an old socket value gives
// WSANOTINITIALISED, not WSAENOTSOCK. The raw pointer is good only while the mutex is held, as
// closesocket may erase the entry afterwards.
SocketEntry* FindSocket(SOCKET s) {
  SocketTable& table = Table();
  if (table.startCount == 0) {
    Fail(WSANOTINITIALISED);
    return nullptr;
  }
  const auto found = table.sockets.find(s);
  if (found == table.sockets.end()) {
    Fail(WSAENOTSOCK);
    return nullptr;
  }
  return found->second.get();
}

SocketPointer HoldSocket(SOCKET s) {
  std::lock_guard lock(TableMutex());
  if (FindSocket(s) == nullptr) return nullptr;
  // Indexing cannot insert an empty entry here, because FindSocket has just found the key under
  // the same lock.
  return Table().sockets[s];
}

void DropNotifications(SOCKET s) {
  // Goes through the queues of all windows, since the socket may have been registered for a
  // different window earlier.
  for (auto& [window, queue] : Table().queues) {
    std::erase_if(queue, [s](const SocketNotification& notification) { return notification.wParam == s; });
  }
}

void DropAllNotifications() { Table().queues.clear(); }

int Fail(int error) {
  t_lastError = error;
  return SOCKET_ERROR;
}

// Expects a positive errno, so negative results must be negated first: -ECONNREFUSED becomes
// ECONNREFUSED, then 10061. Values without a case, EINVAL among them, end as WSAEINVAL.
int ErrorFromErrno(int error) {
  switch (error) {
    // EWOULDBLOCK has the same value as EAGAIN on Linux, so a case of its own would be a duplicate
    // label.
    case EAGAIN:
    case EINPROGRESS:
      return WSAEWOULDBLOCK;
    case EINTR:
      return WSAEINTR;
    case EACCES:
    case EPERM:
      return WSAEACCES;
    case EFAULT:
      return WSAEFAULT;
    case EMFILE:
    case ENFILE:
      return WSAEMFILE;
    case EALREADY:
      return WSAEALREADY;
    case ENOTSOCK:
    case EBADF:
      return WSAENOTSOCK;
    case EPROTONOSUPPORT:
      return WSAEPROTONOSUPPORT;
    case EOPNOTSUPP:
      return WSAEOPNOTSUPP;
    case EAFNOSUPPORT:
      return WSAEAFNOSUPPORT;
    case EADDRINUSE:
      return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
      return WSAEADDRNOTAVAIL;
    case ENETUNREACH:
      return WSAENETUNREACH;
    case ECONNABORTED:
      return WSAECONNABORTED;
    case ECONNRESET:
    case EPIPE:
      return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM:
      return WSAENOBUFS;
    case EISCONN:
      return WSAEISCONN;
    case ENOTCONN:
      return WSAENOTCONN;
    case ESHUTDOWN:
      return WSAESHUTDOWN;
    case ETIMEDOUT:
      return WSAETIMEDOUT;
    case ECONNREFUSED:
      return WSAECONNREFUSED;
    case EHOSTUNREACH:
      return WSAEHOSTUNREACH;
    default:
      return WSAEINVAL;
  }
}

}  // namespace detail
}  // namespace winsock
