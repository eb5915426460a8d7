// The socket calls of the stand-in: Windows addresses are translated field
// by field into the POSIX layer's form, and errors into Windows numbers.

#include <algorithm>
#include <cstring>

#include "platform/winsock/posix_socket.h"
#include "platform/winsock/socket_table.h"
#include "platform/winsock/winsock.h"

namespace winsock {
namespace {

using detail::Fail;
using detail::SocketPointer;

constexpr WORD kHighestVersion = MAKEWORD(2, 2);
// Used to arm a fresh registration in full; which events the caller asked for is kept apart, in
// Registration::events.
constexpr std::int32_t kAllEvents = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

int AddressSize(int family) {
  return family == AF_INET6 ? static_cast<int>(sizeof(sockaddr_in6)) : static_cast<int>(sizeof(sockaddr_in));
}

// A Windows address of the socket's family; 0, or the error number.
int FromWindows(const sockaddr* name, int nameLength, int family, posix::Address* out) {
  // A longer buffer is accepted, a shorter one is refused before anything is read from it.
  if (name == nullptr || nameLength < AddressSize(family)) return WSAEFAULT;
  *out = {};
  if (family == AF_INET) {
    sockaddr_in in;
    // Copied rather than cast, because the caller's sockaddr need only be aligned to 2 bytes,
    // while sockaddr_in holds a 4-byte field.
    std::memcpy(&in, name, sizeof(in));
    if (in.sin_family != AF_INET) return WSAEAFNOSUPPORT;
    out->port = in.sin_port;
    std::memcpy(out->bytes, &in.sin_addr.s_addr, 4);
    return 0;
  }
  sockaddr_in6 in;
  std::memcpy(&in, name, sizeof(in));
  if (in.sin6_family != AF_INET6) return WSAEAFNOSUPPORT;
  out->ipv6 = true;
  out->port = in.sin6_port;
  out->flowInfo = in.sin6_flowinfo;
  std::memcpy(out->bytes, in.sin6_addr.s6_addr, 16);
  out->scopeId = in.sin6_scope_id;
  return 0;
}

// Into the caller's Windows address; 0, or WSAEFAULT when it does not fit.
int ToWindows(const posix::Address& address, sockaddr* name, int* nameLength) {
  const int size = AddressSize(address.ipv6 ? AF_INET6 : AF_INET);
  // Checked before anything is written: an IPv6 address needs 28 bytes, so a 16-byte buffer gives
  // WSAEFAULT and stays as it was. On success the length becomes the size written.
  if (name == nullptr || nameLength == nullptr || *nameLength < size) return WSAEFAULT;
  if (address.ipv6) {
    sockaddr_in6 out{};
    out.sin6_family = AF_INET6;
    out.sin6_port = address.port;
    out.sin6_flowinfo = address.flowInfo;
    std::memcpy(out.sin6_addr.s6_addr, address.bytes, 16);
    out.sin6_scope_id = address.scopeId;
    std::memcpy(name, &out, sizeof(out));
  } else {
    sockaddr_in out{};
    out.sin_family = AF_INET;
    out.sin_port = address.port;
    std::memcpy(&out.sin_addr.s_addr, address.bytes, 4);
    std::memcpy(name, &out, sizeof(out));
  }
  *nameLength = size;
  return 0;
}

// Sets the last error from a negative POSIX result; SOCKET_ERROR.
int FailWith(long posixResult) { return Fail(detail::ErrorFromErrno(static_cast<int>(-posixResult))); }

// With the table mutex held.
SOCKET AddSocket(SocketPointer entry) {
  detail::SocketTable& table = detail::Table();
  const SOCKET s = table.nextSocket;
  // Values run 0x100, 0x104, 0x108 and are not handed out again after a close, so a stale value is
  // not mistaken for a newer socket.
  table.nextSocket += 4;
  table.sockets.emplace(s, std::move(entry));
  return s;
}

// Takes the table mutex itself, so calling it with the mutex held would deadlock. The caller's
// SocketPointer keeps the entry alive even if another thread closes the socket meanwhile.
void Arm(detail::SocketEntry& entry, std::int32_t event) {
  std::lock_guard lock(detail::TableMutex());
  entry.registration.armed |= event;
}

// For socket(), which has no existing socket to look up; the calls that take one get this check
// from FindSocket.
bool IsStarted() {
  std::lock_guard lock(detail::TableMutex());
  if (detail::Table().startCount != 0) return true;
  Fail(WSANOTINITIALISED);
  return false;
}

// Reverses the four bytes: 0x7F000001 becomes 0x0100007F, which a little-endian machine stores as
// 7F 00 00 01.
std::uint32_t Swap32(std::uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
}

}  // namespace

int WSAStartup(WORD versionRequested, WSADATA* data) {
  // Failures here are returned as the error number itself and leave the last error alone.
  if (data == nullptr) return WSAEFAULT;
  const int major = versionRequested & 0xFF;
  const int minor = versionRequested >> 8;
  if (major == 0) return WSAVERNOTSUPPORTED;
  std::memset(data, 0, sizeof(*data));
  // The major version is in the low byte. A request for 1.1 is granted as 1.1, while 2.3 and 3.0
  // both come back as 2.2.
  data->wVersion = (major > 2 || (major == 2 && minor > 2)) ? kHighestVersion : versionRequested;
  data->wHighVersion = kHighestVersion;
  std::strcpy(data->szDescription, "WinSock 2.0");
  std::strcpy(data->szSystemStatus, "Running");
  std::lock_guard lock(detail::TableMutex());
  ++detail::Table().startCount;
  return 0;
}

int WSACleanup() {
  std::lock_guard lock(detail::TableMutex());
  detail::SocketTable& table = detail::Table();
  if (table.startCount == 0) return Fail(WSANOTINITIALISED);
  if (--table.startCount == 0) {
    // Drops the table's references only; a socket still held by a running call is closed when that
    // call returns. nextSocket is not reset, so values from before the cleanup stay unknown after
    // a new WSAStartup.
    table.sockets.clear();
    detail::DropAllNotifications();
  }
  return 0;
}

SOCKET socket(int family, int type, int protocol) {
  if (!IsStarted()) return INVALID_SOCKET;
  int error = 0;
  if (family != AF_INET && family != AF_INET6)
    error = WSAEAFNOSUPPORT;
  else if (type != SOCK_STREAM)
    error = WSAESOCKTNOSUPPORT;
  else if (protocol != 0 && protocol != IPPROTO_TCP)
    error = WSAEPROTONOSUPPORT;
  if (error != 0) {
    Fail(error);
    return INVALID_SOCKET;
  }
  const int fd = posix::Open(family == AF_INET6);
  if (fd < 0) {
    FailWith(fd);
    return INVALID_SOCKET;
  }
  // From here the entry owns the descriptor and closes it when the last reference goes.
  auto entry = std::make_shared<detail::SocketEntry>(fd, family);
  std::lock_guard lock(detail::TableMutex());
  return AddSocket(std::move(entry));
}

int bind(SOCKET s, const sockaddr* name, int nameLength) {
  // HoldSocket has released the mutex again by the time it returns, so the system call below runs
  // unlocked and a slow one does not stall other sockets. The calls that follow use the same
  // pattern.
  const SocketPointer entry = detail::HoldSocket(s);
  if (entry == nullptr) return SOCKET_ERROR;
  posix::Address address;
  if (const int error = FromWindows(name, nameLength, entry->family, &address); error != 0)
    return Fail(error);
  if (const int result = posix::Bind(entry->fd, address); result < 0) return FailWith(result);
  return 0;
}

int listen(SOCKET s, int backlog) {
  const SocketPointer entry = detail::HoldSocket(s);
  if (entry == nullptr) return SOCKET_ERROR;
  if (const int result = posix::Listen(entry->fd, backlog); result < 0) return FailWith(result);
  // The mutex is taken again only for the flag, which is set once the system call has succeeded.
  std::lock_guard lock(detail::TableMutex());
  entry->listening = true;
  return 0;
}

SOCKET accept(SOCKET s, sockaddr* address, int* addressLength) {
  const SocketPointer listener = detail::HoldSocket(s);
  if (listener == nullptr) return INVALID_SOCKET;
  // Tested before accepting, because a connection already taken from the queue could not be put
  // back if its address did not fit. This is also why the result of ToWindows is not looked at
  // below.
  if (address != nullptr && (addressLength == nullptr || *addressLength < AddressSize(listener->family))) {
    Fail(WSAEFAULT);
    return INVALID_SOCKET;
  }
  posix::Address peer{};
  const int fd = posix::Accept(listener->fd, &peer, listener->nonBlocking);
  // Re-armed before the result is tested, so an accept that fails with WSAEWOULDBLOCK still lets a
  // later connection be announced.
  Arm(*listener, FD_ACCEPT);
  if (fd < 0) {
    FailWith(fd);
    return INVALID_SOCKET;
  }
  if (address != nullptr) ToWindows(peer, address, addressLength);
  auto entry = std::make_shared<detail::SocketEntry>(fd, listener->family);
  std::lock_guard lock(detail::TableMutex());
  // The new socket inherits the listener's notifications, as on Windows.
  entry->connected = true;
  // Matches the mode that posix::Accept gave the new descriptor.
  entry->nonBlocking = listener->nonBlocking;
  entry->registration = listener->registration;
  // Armed in full, so events the listener has already used up do not stay silent on the new
  // socket.
  entry->registration.armed = kAllEvents;
  return AddSocket(std::move(entry));
}

int connect(SOCKET s, const sockaddr* name, int nameLength) {
  const SocketPointer entry = detail::HoldSocket(s);
  if (entry == nullptr) return SOCKET_ERROR;
  posix::Address address;
  if (const int error = FromWindows(name, nameLength, entry->family, &address); error != 0)
    return Fail(error);
  // The result is 0 when connected and 1 when under way; a non-blocking socket treats both alike.
  const int result = posix::Connect(entry->fd, address);
  if (result < 0) return FailWith(result);
  std::lock_guard lock(detail::TableMutex());
  if (entry->nonBlocking) {
    // As on Windows, a non-blocking connection always ends with FD_CONNECT,
    // even when it is made at once.
    entry->connecting = true;
    return Fail(WSAEWOULDBLOCK);
  }
  entry->connected = true;
  return 0;
}

int send(SOCKET s, const char* buffer, int length, int flags) {
  const SocketPointer entry = detail::HoldSocket(s);
  if (entry == nullptr) return SOCKET_ERROR;
  if (flags != 0) return Fail(WSAEOPNOTSUPP);
  // A null buffer is allowed when the length is 0.
  if (length < 0 || (buffer == nullptr && length > 0)) return Fail(WSAEFAULT);
  // A negative result also counts as less than length below, so a full send buffer re-arms
  // FD_WRITE just as a partial send does. With 1000 bytes asked, 600 taken re-arms it and 1000
  // taken does not.
  const long sent = posix::Send(entry->fd, buffer, static_cast<std::size_t>(length));
  // A send that could not take everything re-arms FD_WRITE, so that the
  // caller hears when there is room again.
  if (sent < length) Arm(*entry, FD_WRITE);
  if (sent < 0) return FailWith(sent);
  return static_cast<int>(sent);
}

int recv(SOCKET s, char* buffer, int length, int flags) {
  const SocketPointer entry = detail::HoldSocket(s);
  if (entry == nullptr) return SOCKET_ERROR;
  // MSG_PEEK is the one flag supported; it is passed on as a bool, so the Windows flag value never
  // reaches the system call.
  if ((flags & ~MSG_PEEK) != 0) return Fail(WSAEOPNOTSUPP);
  if (length < 0 || (buffer == nullptr && length > 0)) return Fail(WSAEFAULT);
  const long received =
      posix::Receive(entry->fd, buffer, static_cast<std::size_t>(length), (flags & MSG_PEEK) != 0);
  // Done after the read, whatever its result and also for a peek. If data is left over, the next
  // look can post FD_READ again.
  Arm(*entry, FD_READ);
  if (received < 0) return FailWith(received);
  return static_cast<int>(received);
}

int closesocket(SOCKET s) {
  // The erase and the dropping of notifications share one lock, so no other thread can see the
  // socket gone but its notifications still queued.
  std::lock_guard lock(detail::TableMutex());
  if (detail::FindSocket(s) == nullptr) return SOCKET_ERROR;
  detail::Table().sockets.erase(s);
  detail::DropNotifications(s);
  return 0;
}

int getsockname(SOCKET s, sockaddr* name, int* nameLength) {
  const SocketPointer entry = detail::HoldSocket(s);
  if (entry == nullptr) return SOCKET_ERROR;
  posix::Address address{};
  if (const int result = posix::LocalAddress(entry->fd, &address); result < 0) return FailWith(result);
  if (const int error = ToWindows(address, name, nameLength); error != 0) return Fail(error);
  return 0;
}

// The cast drops the bits shifted past 16: port 80 is 0x0050 and becomes 0x5000. Swapping twice
// restores the value, so ntohs can reuse it.
u_short htons(u_short value) { return static_cast<u_short>((value >> 8) | (value << 8)); }
u_short ntohs(u_short value) { return htons(value); }
u_long htonl(u_long value) { return Swap32(value); }
u_long ntohl(u_long value) { return Swap32(value); }

int WSAAsyncSelect(SOCKET s, HWND window, UINT message, std::int32_t events) {
  std::lock_guard lock(detail::TableMutex());
  detail::SocketEntry* entry = detail::FindSocket(s);
  if (entry == nullptr) return SOCKET_ERROR;
  // A null window is accepted only when cancelling, with events 0.
  if (events != 0 && window == nullptr) return Fail(WSAEINVAL);
  // Cancelling goes through here as well, so it does not bring back blocking mode.
  if (!entry->nonBlocking) {
    if (const int result = posix::SetNonBlocking(entry->fd); result < 0) return FailWith(result);
    entry->nonBlocking = true;
  }
  // An event whose condition already holds is posted at the next look.
  entry->registration = {window, message, events, kAllEvents};
  entry->closePosted = false;
  // Queued notifications still carry the former window and message, so they must not outlive the
  // registration that caused them.
  detail::DropNotifications(s);
  return 0;
}

}  // namespace winsock
