// Socket notifications for windows: a look at the registered sockets turns
// every armed event that has happened into a queued notification, and the
// message pump takes them one by one.

#include <vector>

#include "platform/winsock/posix_socket.h"
#include "platform/winsock/socket_table.h"
#include "platform/winsock/winsock.h"

namespace winsock {
namespace {

struct Look {
  SOCKET socket;
  detail::SocketEntry* entry;
};

// With the table mutex held: queues the event when the socket asks for it
// and it is armed, and disarms it.
void PostIfArmed(HWND window, const Look& look, std::int32_t event, int error) {
  detail::Registration& registration = look.entry->registration;
  if ((registration.events & event) == 0 || (registration.armed & event) == 0) return;
  registration.armed &= ~event;
  detail::Table().queues[window].push_back(
      {window, registration.message, look.socket, WSAMAKESELECTREPLY(event, error)});
}

// With the table mutex held: what one socket's readiness means.
void PostEvents(HWND window, const Look& look, const posix::Readiness& readiness) {
  detail::SocketEntry& entry = *look.entry;
  if (entry.listening) {
    if (readiness.readable) PostIfArmed(window, look, FD_ACCEPT, 0);
    return;
  }
  if (entry.connecting) {
    if (!readiness.writable) return;
    entry.connecting = false;
    const int error = posix::TakePendingError(entry.fd);
    entry.connected = error == 0;
    PostIfArmed(window, look, FD_CONNECT, error == 0 ? 0 : detail::ErrorFromErrno(error));
  }
  if (!entry.connected || entry.closePosted) return;
  int closeError = -1;  // no close seen
  bool dataWaits = false;
  if (readiness.readable) {
    const int state = posix::PeekState(entry.fd);
    if (state > 0) {
      dataWaits = true;
      PostIfArmed(window, look, FD_READ, 0);
    } else if (state == 0) {
      closeError = 0;
    } else if (detail::ErrorFromErrno(-state) != WSAEWOULDBLOCK) {
      closeError = detail::ErrorFromErrno(-state);
    }
  }
  // As on Windows, a socket that hears of its data is told of the peer's
  // close only once that data has been read: a reader that took the close
  // first would end the connection with the last data unread.
  const bool readerHearsOfData = (entry.registration.events & FD_READ) != 0;
  if (closeError < 0 && readiness.peerClosed && !(dataWaits && readerHearsOfData)) closeError = 0;
  if (closeError >= 0) {
    if ((entry.registration.events & FD_CLOSE) != 0) {
      entry.closePosted = true;
      PostIfArmed(window, look, FD_CLOSE, closeError);
    }
    return;
  }
  if (readiness.writable) PostIfArmed(window, look, FD_WRITE, 0);
}

}  // namespace

int PostSocketNotifications(HWND window) {
  std::lock_guard lock(detail::TableMutex());
  detail::SocketTable& table = detail::Table();
  std::vector<Look> looks;
  std::vector<posix::Readiness> readiness;
  for (auto& [s, entry] : table.sockets) {
    if (entry->registration.window != window || entry->registration.events == 0) continue;
    looks.push_back({s, entry.get()});
    readiness.push_back({entry->fd, false, false, false});
  }
  posix::PollNow(readiness.data(), static_cast<int>(readiness.size()));
  const std::size_t before = table.queues[window].size();
  for (std::size_t i = 0; i < looks.size(); ++i) PostEvents(window, looks[i], readiness[i]);
  return static_cast<int>(table.queues[window].size() - before);
}

BOOL TakeSocketNotification(HWND window, SocketNotification* notification) {
  std::lock_guard lock(detail::TableMutex());
  auto found = detail::Table().queues.find(window);
  if (found == detail::Table().queues.end() || found->second.empty()) return 0;
  *notification = found->second.front();
  found->second.pop_front();
  return 1;
}

}  // namespace winsock
