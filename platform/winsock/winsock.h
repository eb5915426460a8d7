#pragma once
// Stand-in for the Windows socket interface (ws2_32.dll): TCP over IPv4 and
// IPv6 on POSIX sockets, with the Windows types, structure layouts,
// constants and error numbers. Only what the layer's socket code calls is
// declared here.
//
// Notifications (WSAAsyncSelect) follow the Windows rules: each event is
// posted once and re-armed by the call that consumes it (recv for FD_READ,
// accept for FD_ACCEPT, a send that could not take every byte for
// FD_WRITE). Windows posts them to the window's message queue; until the
// window stand-in exists, its message pump collects them for a window with
// PostSocketNotifications and takes them with TakeSocketNotification.

#include <cstdint>

namespace winsock {

using BOOL = int;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using u_short = std::uint16_t;
using u_long = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
// A window of the window stand-in; this layer only hands it back.
using HWND = void*;
using SOCKET = std::uintptr_t;

inline constexpr SOCKET INVALID_SOCKET = ~SOCKET{0};
inline constexpr int SOCKET_ERROR = -1;

inline constexpr int AF_INET = 2;
inline constexpr int AF_INET6 = 23;
inline constexpr int SOCK_STREAM = 1;
inline constexpr int IPPROTO_TCP = 6;
inline constexpr int SOMAXCONN = 0x7FFFFFFF;
inline constexpr int MSG_PEEK = 2;
inline constexpr u_long INADDR_ANY = 0;
inline constexpr u_long INADDR_LOOPBACK = 0x7F000001;

// Event bits of WSAAsyncSelect.
inline constexpr std::int32_t FD_READ = 1;
inline constexpr std::int32_t FD_WRITE = 2;
inline constexpr std::int32_t FD_OOB = 4;
inline constexpr std::int32_t FD_ACCEPT = 8;
inline constexpr std::int32_t FD_CONNECT = 16;
inline constexpr std::int32_t FD_CLOSE = 32;

// Error numbers of WSAGetLastError (and of WSAStartup's result).
inline constexpr int WSAEINTR = 10004;
inline constexpr int WSAEACCES = 10013;
inline constexpr int WSAEFAULT = 10014;
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAEMFILE = 10024;
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAEALREADY = 10037;
inline constexpr int WSAENOTSOCK = 10038;
inline constexpr int WSAEPROTONOSUPPORT = 10043;
inline constexpr int WSAESOCKTNOSUPPORT = 10044;
inline constexpr int WSAEOPNOTSUPP = 10045;
inline constexpr int WSAEAFNOSUPPORT = 10047;
inline constexpr int WSAEADDRINUSE = 10048;
inline constexpr int WSAEADDRNOTAVAIL = 10049;
inline constexpr int WSAENETUNREACH = 10051;
inline constexpr int WSAECONNABORTED = 10053;
inline constexpr int WSAECONNRESET = 10054;
inline constexpr int WSAENOBUFS = 10055;
inline constexpr int WSAEISCONN = 10056;
inline constexpr int WSAENOTCONN = 10057;
inline constexpr int WSAESHUTDOWN = 10058;
inline constexpr int WSAETIMEDOUT = 10060;
inline constexpr int WSAECONNREFUSED = 10061;
inline constexpr int WSAEHOSTUNREACH = 10065;
inline constexpr int WSAVERNOTSUPPORTED = 10092;
inline constexpr int WSANOTINITIALISED = 10093;

constexpr WORD MAKEWORD(int low, int high) { return static_cast<WORD>((low & 0xFF) | ((high & 0xFF) << 8)); }

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
  char szDescription[257];
  char szSystemStatus[129];
};

// Addresses and ports are in network byte order, as on Windows.
struct in_addr {
  u_long s_addr;
};

struct in6_addr {
  std::uint8_t s6_addr[16];
};

struct sockaddr {
  u_short sa_family;
  char sa_data[14];
};

struct sockaddr_in {  // 16 bytes
  short sin_family;
  u_short sin_port;
  in_addr sin_addr;
  char sin_zero[8];
};

struct sockaddr_in6 {  // 28 bytes
  short sin6_family;
  u_short sin6_port;
  u_long sin6_flowinfo;
  in6_addr sin6_addr;
  u_long sin6_scope_id;
};

// 0, or the error number. Version 0.x is not supported; every other request
// is granted with at most version 2.2. Calls nest; the last WSACleanup
// closes every socket still open.
int WSAStartup(WORD versionRequested, WSADATA* data);
int WSACleanup();
// The calling thread's last socket error.
int WSAGetLastError();
void WSASetLastError(int error);

// Every call on a value that is not an open socket fails with WSAENOTSOCK
// and touches nothing.
SOCKET socket(int family, int type, int protocol);
int bind(SOCKET s, const sockaddr* name, int nameLength);
int listen(SOCKET s, int backlog);
// The new socket inherits the listening socket's notification settings.
SOCKET accept(SOCKET s, sockaddr* address, int* addressLength);
// On a socket with notifications (non-blocking) a connection in progress
// fails with WSAEWOULDBLOCK and ends with FD_CONNECT.
int connect(SOCKET s, const sockaddr* name, int nameLength);
int send(SOCKET s, const char* buffer, int length, int flags);
int recv(SOCKET s, char* buffer, int length, int flags);
int closesocket(SOCKET s);
int getsockname(SOCKET s, sockaddr* name, int* nameLength);

u_short htons(u_short value);
u_short ntohs(u_short value);
u_long htonl(u_long value);
u_long ntohl(u_long value);

// Sends `message` to `window` for each event of `events` that happens on
// the socket, and makes the socket non-blocking; events 0 cancels. wParam
// is the socket, lParam WSAMAKESELECTREPLY(event, error).
int WSAAsyncSelect(SOCKET s, HWND window, UINT message, std::int32_t events);

constexpr LPARAM WSAMAKESELECTREPLY(int event, int error) {
  return static_cast<LPARAM>((static_cast<DWORD>(error) << 16) | (static_cast<DWORD>(event) & 0xFFFF));
}
constexpr int WSAGETSELECTEVENT(LPARAM reply) { return static_cast<int>(reply & 0xFFFF); }
constexpr int WSAGETSELECTERROR(LPARAM reply) { return static_cast<int>((reply >> 16) & 0xFFFF); }

// ---- Delivery of notifications (the message pump's side) -----------------

struct SocketNotification {
  HWND window;
  UINT message;
  WPARAM wParam;  // the socket
  LPARAM lParam;  // WSAMAKESELECTREPLY(event, error)
};

// Looks at the sockets registered for `window` without waiting and queues a
// notification for every armed event that has happened. Returns the number
// queued.
int PostSocketNotifications(HWND window);
// Takes the oldest queued notification of `window`; FALSE when none.
// Closing a socket drops its queued notifications.
BOOL TakeSocketNotification(HWND window, SocketNotification* notification);

}  // namespace winsock
