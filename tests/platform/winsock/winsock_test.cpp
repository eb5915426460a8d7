// The socket stand-in over loopback TCP: only 127.0.0.1, ports the system
// picks, bounded waits.

#include "platform/winsock/winsock.h"
#include "tests/support/deadline.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace winsock;

// Runs a listener, a client and an accepted socket inside one process and checks which
// notifications reach a window, and when. The fixture starts the library for each test and cleans
// up afterwards. A test picks events with WSAAsyncSelect, provokes them from the other end of the
// connection, and then pumps: PostSocketNotifications queues what is due and
// TakeSocketNotification hands it out one at a time. Collect wraps that loop and Count filters its
// result by socket and event. The start test stays outside the fixture because it has to begin
// with the library not started.
static_assert(sizeof(sockaddr_in) == 16);
// Callers pass these sizes as address lengths, and accept reports 16 back for an IPv4 peer, so the
// structures may not grow or gain padding.
static_assert(sizeof(sockaddr_in6) == 28);

// Given to WSAAsyncSelect and expected back unchanged in the notification's message field.
constexpr UINT kMessage = 0x505;

class WinsockTest : public ::testing::Test {
 protected:
  WinsockTest() {
    WSADATA data;
    // A constructor cannot use ASSERT, which returns from the function, so a failed start is only
    // recorded here.
    EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  }
  // Balances the constructor's start. A start left open would let the first socket call of
  // WinsockStartTest succeed when both run in one process.
  ~WinsockTest() override { WSACleanup(); }

  static sockaddr_in Loopback(u_short port) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    // Port and address go in network byte order; port 0 asks the system to choose one at bind.
    in.sin_port = htons(port);
    in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return in;
  }
  static const sockaddr* AsAddress(const sockaddr_in& in) { return reinterpret_cast<const sockaddr*>(&in); }

  // A listening socket on a port the system picks.
  static SOCKET Listen(u_short* port) {
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in in = Loopback(0);
    EXPECT_EQ(bind(s, AsAddress(in), sizeof(in)), 0);
    EXPECT_EQ(listen(s, SOMAXCONN), 0);
    // The length goes in as the buffer size and comes back as the address size. The port is known
    // only after bind, so the address is read back here. The caller closes the returned socket.
    int length = sizeof(in);
    EXPECT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&in), &length), 0);
    *port = ntohs(in.sin_port);
    return s;
  }

  // The events posted to the window within about a second, or until `stop`
  // has been seen.
  std::vector<SocketNotification> Collect(int stopEvent = 0, int rounds = 1000) {
    std::vector<SocketNotification> seen;
    for (int i = 0; i < rounds; ++i) {
      PostSocketNotifications(window_);
      SocketNotification notification;
      bool stop = false;
      while (TakeSocketNotification(window_, &notification) != 0) {
        seen.push_back(notification);
        // The match is only noted, not acted on, so the queue is still drained and everything
        // queued in the same round is returned. The default stop event 0 equals no FD_ value, so
        // Collect(0, 20) runs all 20 rounds and shows that nothing came.
        stop = stop || WSAGETSELECTEVENT(notification.lParam) == stopEvent;
      }
      if (stop) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return seen;
  }

  // A notification names its socket in wParam and its event in the low word of lParam; the high
  // word holds the error and is not looked at here.
  static int Count(const std::vector<SocketNotification>& seen, SOCKET s, int event) {
    int count = 0;
    for (const SocketNotification& n : seen)
      count += n.wParam == s && WSAGETSELECTEVENT(n.lParam) == event ? 1 : 0;
    return count;
  }

  // Only the address is used: it gives each fixture object a non-null window handle of its own.
  int windowToken_ = 0;
  HWND window_ = &windowToken_;
};

TEST(WinsockStartTest, NothingWorksBeforeTheStartAndUnknownSocketsAreRefused) {
  EXPECT_EQ(socket(AF_INET, SOCK_STREAM, 0), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
  WSADATA data;
  // MAKEWORD takes the major version first, so this asks for 0.1 and is refused. The next call
  // asks for 3.0, which is accepted but answered with 2.2 in wVersion.
  EXPECT_EQ(WSAStartup(MAKEWORD(0, 1), &data), WSAVERNOTSUPPORTED);
  ASSERT_EQ(WSAStartup(MAKEWORD(3, 0), &data), 0);
  EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
  EXPECT_EQ(closesocket(0x12345), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  char byte = 0;
  EXPECT_EQ(recv(0x12345, &byte, 1, 0), SOCKET_ERROR);
  EXPECT_EQ(socket(AF_INET, 2 /* datagram */, 0), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSAESOCKTNOSUPPORT);
  // One cleanup matches the one start that succeeded; the refused start does not count.
  EXPECT_EQ(WSACleanup(), 0);
}

TEST_F(WinsockTest, EachEventIsPostedOnceUntilTheCallThatConsumesIt) {
  u_short port = 0;
  const SOCKET listener = Listen(&port);
  // Selecting events also makes a socket non-blocking. The client is never selected, so its
  // connect can wait and return 0.
  ASSERT_EQ(WSAAsyncSelect(listener, window_, kMessage, FD_ACCEPT), 0);
  const SOCKET client = socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in to = Loopback(port);
  ASSERT_EQ(connect(client, AsAddress(to), sizeof(to)), 0);  // blocking

  std::vector<SocketNotification> seen = Collect(FD_ACCEPT);
  ASSERT_EQ(Count(seen, listener, FD_ACCEPT), 1);
  EXPECT_EQ(seen.back().message, kMessage);
  EXPECT_EQ(seen.back().window, window_);
  EXPECT_TRUE(Collect(0, 20).empty());  // not again before accept

  sockaddr_in peer{};
  int length = sizeof(peer);
  const SOCKET server = accept(listener, reinterpret_cast<sockaddr*>(&peer), &length);
  ASSERT_NE(server, INVALID_SOCKET);
  EXPECT_EQ(length, 16);
  EXPECT_EQ(ntohl(peer.sin_addr.s_addr), INADDR_LOOPBACK);
  // The new connection can be written to straight away, so FD_WRITE comes without any traffic.
  ASSERT_EQ(WSAAsyncSelect(server, window_, kMessage, FD_READ | FD_WRITE | FD_CLOSE), 0);
  seen = Collect(FD_WRITE);
  EXPECT_EQ(Count(seen, server, FD_WRITE), 1);

  ASSERT_EQ(send(client, "xy", 2, 0), 2);
  seen = Collect(FD_READ);
  EXPECT_EQ(Count(seen, server, FD_READ), 1);
  EXPECT_TRUE(Collect(0, 20).empty());  // not again before recv
  char bytes[2] = {};
  // Peeking leaves both bytes in place but still counts as the read that re-arms FD_READ, so the
  // event is posted a second time.
  ASSERT_EQ(recv(server, bytes, 1, MSG_PEEK), 1);
  EXPECT_EQ(Count(Collect(FD_READ), server, FD_READ), 1);  // data is still there
  ASSERT_EQ(recv(server, bytes, 2, 0), 2);
  EXPECT_EQ(std::string(bytes, 2), "xy");
  // The buffer is empty while the peer is still open, so this is an error and not the 0 that would
  // mean a close.
  EXPECT_EQ(recv(server, bytes, 2, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

  ASSERT_EQ(closesocket(client), 0);
  seen = Collect(FD_CLOSE);
  EXPECT_EQ(Count(seen, server, FD_CLOSE), 1);
  EXPECT_EQ(WSAGETSELECTERROR(seen.back().lParam), 0);
  EXPECT_EQ(Count(Collect(0, 20), server, FD_CLOSE), 0);  // once only
  closesocket(server);
  closesocket(listener);
}

// A peer that sends and closes at once: the reader hears of the data, and
// of the close only once it has read that data.
TEST_F(WinsockTest, APeersCloseIsToldAfterItsLastDataIsRead) {
  u_short port = 0;
  const SOCKET listener = Listen(&port);
  const SOCKET client = socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in to = Loopback(port);
  ASSERT_EQ(connect(client, AsAddress(to), sizeof(to)), 0);
  const SOCKET server = accept(listener, nullptr, nullptr);
  ASSERT_NE(server, INVALID_SOCKET);
  ASSERT_EQ(WSAAsyncSelect(server, window_, kMessage, FD_READ | FD_CLOSE), 0);

  ASSERT_EQ(send(client, "bye", 3, 0), 3);
  ASSERT_EQ(closesocket(client), 0);
  // The data is told, however long it takes to arrive; then, for a while
  // longer, nothing more: no close before the data is read.
  std::vector<SocketNotification> seen = Collect(FD_READ);
  // Collect returns in the round that brings FD_READ; these 20 further rounds would catch a close
  // told too early.
  const std::vector<SocketNotification> after = Collect(0, 20);
  seen.insert(seen.end(), after.begin(), after.end());
  EXPECT_EQ(Count(seen, server, FD_READ), 1);
  EXPECT_EQ(Count(seen, server, FD_CLOSE), 0);

  char bytes[8] = {};
  ASSERT_EQ(recv(server, bytes, sizeof bytes, 0), 3);
  EXPECT_EQ(std::string(bytes, 3), "bye");
  seen = Collect(FD_CLOSE);
  EXPECT_EQ(Count(seen, server, FD_CLOSE), 1);
  EXPECT_EQ(Count(seen, server, FD_READ), 0);
  closesocket(server);
  closesocket(listener);
}

TEST_F(WinsockTest, ANonBlockingConnectionEndsWithFdConnect) {
  u_short port = 0;
  const SOCKET listener = Listen(&port);
  const SOCKET client = socket(AF_INET, SOCK_STREAM, 0);
  // This must come before connect, which would otherwise block and return 0 as in the tests above.
  ASSERT_EQ(WSAAsyncSelect(client, window_, kMessage, FD_CONNECT | FD_WRITE), 0);
  const sockaddr_in to = Loopback(port);
  EXPECT_EQ(connect(client, AsAddress(to), sizeof(to)), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  std::vector<SocketNotification> seen = Collect(FD_WRITE);
  ASSERT_EQ(Count(seen, client, FD_CONNECT), 1);
  EXPECT_EQ(WSAGETSELECTERROR(seen.front().lParam), 0);
  EXPECT_EQ(Count(seen, client, FD_WRITE), 1);
  closesocket(client);

  // Nobody listens any more: the connection is refused.
  closesocket(listener);
  // The first pass takes the queued refusal; the second closes the socket between queueing and
  // taking, and must find nothing. Collect does both steps at once, so the loop calls them
  // separately.
  for (const bool closeFirst : {false, true}) {
    const SOCKET refused = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(WSAAsyncSelect(refused, window_, kMessage, FD_CONNECT), 0);
    EXPECT_EQ(connect(refused, AsAddress(to), sizeof(to)), SOCKET_ERROR);
    int queued = 0;
    test_support::PollUntil([&] { return (queued = PostSocketNotifications(window_)) != 0; });
    ASSERT_EQ(queued, 1);
    if (closeFirst) closesocket(refused);  // drops what was queued for it
    SocketNotification notification;
    ASSERT_EQ(TakeSocketNotification(window_, &notification), closeFirst ? 0 : 1);
    if (closeFirst) continue;
    EXPECT_EQ(WSAGETSELECTEVENT(notification.lParam), FD_CONNECT);
    // The refusal arrives in the high word of lParam; connect itself had already returned
    // SOCKET_ERROR before the outcome was known.
    EXPECT_EQ(WSAGETSELECTERROR(notification.lParam), WSAECONNREFUSED);
    closesocket(refused);
  }
}

}  // namespace
