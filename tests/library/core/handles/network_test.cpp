// The socket layer over loopback TCP. Every test talks only to 127.0.0.1
// on ports the system picks, and every wait is bounded.

#include "library/core/handles/RzNetwork.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "library/core/log/RzLog.h"
#include "library/core/winapi/RzWinApi.h"
#include "platform/winsock/winsock.h"
#include "tests/support/deadline.h"

namespace {

using namespace RuZiv;

constexpr std::uint32_t kLoopback = 0x7F000001;

bool LogHas(const std::u16string& text) { return Log_GetMemoryText().find(text) != std::u16string::npos; }

// TearDown closes the sockets a test opened by hand and runs before the destructor shuts the layer
// down, so a failed assertion in a test does not leave them open. The log is cleared first because
// the tests search it for messages.
class NetworkTest : public ::testing::Test {
 protected:
  NetworkTest() { Log_ClearMemoryText(); }
  ~NetworkTest() override { Network_Terminate(); }

  // Pumps the socket window until `done` holds; fails after ten seconds.
  static void PumpUntil(const std::function<bool()>& done, int deleteEnded = 0) {
    // Socket events are handled inside Network_ProcessMessages, so the wait has to call it. With
    // deleteEnded at 1 it also deletes handles whose connection has ended; with 0 they stay and
    // can still be examined.
    if (!test_support::PollUntil(done, test_support::kWaitLimitMs,
                                 [deleteEnded] { Network_ProcessMessages(deleteEnded); }))
      FAIL() << "the sockets did not get there";
  }

  // Starts the layer and a listening handle on a port the system picks.
  void StartListening() {
    ASSERT_EQ(Network_Start(), 0);
    // Port 0 asks the system for a free port, so the real one is read back for the peers to use.
    listening_ = Network_Listen(kLoopback, 0);
    ASSERT_GE(listening_, 0);
    port_ = Network_GetLocalPort(listening_);
    ASSERT_GT(port_, 0);
  }

  // A connection from the layer to itself: the connecting and the accepted
  // handle.
  void Connect(ObjectHandle* client, ObjectHandle* server) {
    *client = Network_Connect(kLoopback, port_);
    ASSERT_GE(*client, 0);
    *server = -1;
    // The two ends may become ready in either order, so both are checked. Once taken, the accepted
    // handle is kept, since another Network_TakeAccepted would overwrite it.
    PumpUntil([&] {
      if (*server < 0) *server = Network_TakeAccepted();
      return *server >= 0 && Network_IsConnected(*client) == 1;
    });
  }

  // A plain blocking socket connected to the listening port.
  winsock::SOCKET RawPeer() {
    winsock::WSADATA data;
    winsock::WSAStartup(winsock::MAKEWORD(2, 2), &data);
    const winsock::SOCKET s = winsock::socket(winsock::AF_INET, winsock::SOCK_STREAM, winsock::IPPROTO_TCP);
    winsock::sockaddr_in in{};
    in.sin_family = winsock::AF_INET;
    in.sin_port = winsock::htons(static_cast<winsock::u_short>(port_));
    in.sin_addr.s_addr = winsock::htonl(kLoopback);
    // This can return before the layer accepts anything: the system completes the connection into
    // the listen queue, so no pumping is needed here.
    EXPECT_EQ(winsock::connect(s, reinterpret_cast<winsock::sockaddr*>(&in), sizeof(in)), 0);
    rawPeers_.push_back(s);
    return s;
  }

  static void SendRaw(winsock::SOCKET s, const std::string& bytes) {
    ASSERT_EQ(winsock::send(s, bytes.data(), static_cast<int>(bytes.size()), 0),
              static_cast<int>(bytes.size()));
  }

  // Builds the wire format: a four-byte length, low byte first and not counting itself, then the
  // message. "abc" becomes 03 00 00 00 followed by its three bytes.
  static std::string Framed(const std::string& message) {
    std::string framed(4, '\0');
    const auto length = static_cast<std::uint32_t>(message.size());
    for (int i = 0; i < 4; ++i) framed[i] = static_cast<char>(length >> (8 * i));
    return framed + message;
  }

  ObjectHandle AcceptOne() {
    ObjectHandle accepted = -1;
    PumpUntil([&] { return (accepted = Network_TakeAccepted()) >= 0; });
    return accepted;
  }

  // Reads what has arrived so far and does not pump, so the caller first waits for the size it
  // expects.
  static std::string ReceiveAll(ObjectHandle handle) {
    std::string bytes(static_cast<std::size_t>(Network_GetReceivedSize(handle)), '\0');
    EXPECT_EQ(Network_Receive(handle, bytes.data(), static_cast<int>(bytes.size()), 0), 0);
    return bytes;
  }

  void TearDown() override {
    for (winsock::SOCKET s : rawPeers_) {
      winsock::closesocket(s);
      winsock::WSACleanup();
    }
  }

  ObjectHandle listening_ = -1;
  int port_ = 0;
  std::vector<winsock::SOCKET> rawPeers_;
};

TEST_F(NetworkTest, BeforeTheStartTheEntryPointsChangeNothing) {
  EXPECT_EQ(Network_ProcessMessages(1), 0);
  EXPECT_EQ(AcceptNetWork(), -1);
  EXPECT_EQ(RecvSocket(0), -1);
  EXPECT_EQ(SendSocket(0), -1);
  EXPECT_EQ(Network_Terminate(), 0);
  EXPECT_EQ(Log_GetMemoryText(), u"");
  EXPECT_EQ(Handle_Create(kHandleType_Network, 0, -1), -1);  // never registered

  // The layer has opened no socket 0x100. The message is answered with 0 but leaves an error in
  // the log.
  EXPECT_EQ(Network_OnSocketMessage(nullptr, kNetworkSocketMessage, 0x100, winsock::FD_READ), 0);
  EXPECT_EQ(Log_GetMemoryText(), u"通信エラー No.1\n");
}

TEST_F(NetworkTest, MessagesGoBothWaysOverLoopbackInOrder) {
  StartListening();
  EXPECT_EQ(g_WinApi.WSAAsyncSelect, &winsock::WSAAsyncSelect);  // bound by name
  ObjectHandle client = -1;
  ObjectHandle server = -1;
  Connect(&client, &server);
  EXPECT_EQ(Network_IsConnected(server), 1);

  ASSERT_EQ(Network_Send(client, "hello", 5), 0);
  ASSERT_EQ(Network_Send(client, ", world", 7), 0);
  // The two messages join into one run of 5 + 7 = 12 bytes; where the first one ended is not
  // visible to the reader.
  PumpUntil([&] { return Network_GetReceivedSize(server) == 12; });
  EXPECT_EQ(ReceiveAll(server), "hello, world");

  // Random amounts each way, far more than the sockets buffer at once, read
  // back in random pieces while more arrives: the rings grow and wrap.
  std::mt19937 random(15);
  for (const auto& ends : {std::pair{client, server}, std::pair{server, client}}) {
    const ObjectHandle from = ends.first;
    const ObjectHandle to = ends.second;
    std::deque<char> expected;
    char next = 0;
    for (int round = 0; round < 12; ++round) {
      std::string message(std::uniform_int_distribution<std::size_t>(0, 400000)(random), '\0');
      for (char& byte : message) byte = next++;
      ASSERT_EQ(Network_Send(from, message.data(), static_cast<int>(message.size())), 0);
      expected.insert(expected.end(), message.begin(), message.end());
      const int piece = std::uniform_int_distribution<int>(0, 300000)(random);
      // Capped at what is still outstanding, because a piece of 300,000 with 1,000 bytes left to
      // come would be waited for in vain.
      PumpUntil([&] { return Network_GetReceivedSize(to) >= std::min<int>(piece, expected.size()); });
      std::string got(static_cast<std::size_t>(std::min<int>(piece, expected.size())), '\0');
      ASSERT_EQ(Network_Receive(to, got.data(), static_cast<int>(got.size()), 0), 0);
      ASSERT_TRUE(std::equal(got.begin(), got.end(), expected.begin()));
      expected.erase(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(got.size()));
    }
    PumpUntil([&] { return Network_GetReceivedSize(to) == static_cast<int>(expected.size()); });
    const std::string rest = ReceiveAll(to);
    EXPECT_TRUE(std::equal(rest.begin(), rest.end(), expected.begin(), expected.end()));
  }

  // Closing one end ends the other, which the pump then deletes.
  ASSERT_EQ(Handle_Delete(client), 0);
  // The result goes from 1 to 0 when the connection ends and to -1 once the handle itself is
  // deleted, which takes the 1 passed here.
  PumpUntil([&] { return Network_IsConnected(server) == -1; }, 1);
  EXPECT_GE(Network_GetLocalPort(listening_), 0);  // the listener stays

  EXPECT_EQ(Network_Terminate(), 0);
  EXPECT_EQ(Handle_Lookup(listening_), nullptr);
  EXPECT_TRUE(LogHas(u"ネットワーク関連の終了処理は完了しました\n"));
}

TEST_F(NetworkTest, FramesArriveWholeWhateverPiecesTheBytesComeIn) {
  StartListening();
  const winsock::SOCKET peer = RawPeer();
  const ObjectHandle server = AcceptOne();

  // Two messages in one piece are both read at once.
  SendRaw(peer, Framed("abc") + Framed("") + Framed("de"));
  PumpUntil([&] { return Network_GetReceivedSize(server) == 5; });
  EXPECT_EQ(ReceiveAll(server), "abcde");

  // A length field and a body in pieces: nothing shows until the message is
  // complete.
  const std::string framed = Framed("pieces");
  // The ten bytes go out as 2, 5 and 3, which splits first the length field and then the body.
  SendRaw(peer, framed.substr(0, 2));
  Network_ProcessMessages(0);
  SendRaw(peer, framed.substr(2, 5));
  PumpUntil([&] { return Network_GetReceivedSize(server) == 0; });
  // A size of 0 is also what was there before, so there is no change to wait for. The extra rounds
  // give the layer time to read the incomplete piece.
  for (int i = 0; i < 20; ++i) Network_ProcessMessages(0);
  EXPECT_EQ(Network_GetReceivedSize(server), 0);
  SendRaw(peer, framed.substr(7));
  PumpUntil([&] { return Network_GetReceivedSize(server) == 6; });
  EXPECT_EQ(ReceiveAll(server), "pieces");

  // What the layer sends carries the same framing.
  ASSERT_EQ(Network_Send(server, "reply", 5), 0);
  std::string got(9, '\0');
  int have = 0;
  // Without waiting in recv, so that a reply that never comes ends the test.
  ASSERT_EQ(winsock::WSAAsyncSelect(peer, nullptr, 0, 0), 0);
  EXPECT_TRUE(test_support::SpinUntil([&] {
    Network_ProcessMessages(0);
    const int n = winsock::recv(peer, got.data() + have, 9 - have, 0);
    // WSAAsyncSelect has made the peer's socket non-blocking, so recv returns -1 while nothing is
    // there; such results are skipped, and partial reads add up to 4 + 5 bytes.
    if (n > 0) have += n;
    return have == 9;
  }));
  EXPECT_EQ(got, Framed("reply"));
}

TEST_F(NetworkTest, AMessageSentJustBeforeThePeerClosesArrives) {
  StartListening();
  const winsock::SOCKET peer = RawPeer();
  const ObjectHandle server = AcceptOne();
  SendRaw(peer, Framed("last words"));
  ASSERT_EQ(winsock::closesocket(peer), 0);
  // The socket is closed above, so it leaves the list and its WSACleanup follows here; TearDown
  // would otherwise do both a second time.
  rawPeers_.pop_back();
  winsock::WSACleanup();

  // Also stops when the connection is gone, so lost data shows as a failed comparison at once
  // instead of a timeout.
  PumpUntil([&] { return Network_GetReceivedSize(server) == 10 || Network_IsConnected(server) != 1; });
  EXPECT_EQ(ReceiveAll(server), "last words");
  EXPECT_FALSE(LogHas(u"有効なネットワークハンドルではありません in RecvSocket\n"));
  PumpUntil([&] { return Network_IsConnected(server) == 0; });
}

TEST_F(NetworkTest, APeerAnnouncingAnImpossibleLengthIsCutOff) {
  StartListening();
  // The first field reads as -1 when taken as signed. The second is 0x04000001, low byte first,
  // which is 67,108,865, one more than 64 MiB. The length is passed along with its bytes because
  // they include zeros.
  const struct {
    std::string field;
    std::u16string logged;
  } cases[] = {
      {std::string("\xFF\xFF\xFF\xFF", 4), u"(データサイズ -1 byte)"},
      {Framed(std::string()).replace(0, 4, "\x01\x00\x00\x04", 4), u"(データサイズ 67108865 byte)"},
  };
  for (const auto& c : cases) {
    // Both cases log the same resize failure, so text from the first must not satisfy the second.
    Log_ClearMemoryText();
    const winsock::SOCKET peer = RawPeer();
    const ObjectHandle server = AcceptOne();
    SendRaw(peer, c.field + "some bytes");
    PumpUntil([&] { return LogHas(c.logged); });
    EXPECT_TRUE(LogHas(u"受信データを保存するリングバッファのリサイズに失敗しました"));
    EXPECT_EQ(Network_GetReceivedSize(server), 0);
    PumpUntil([&] { return Handle_Lookup(server) == nullptr; }, 1);
  }
}

TEST_F(NetworkTest, AConnectionThatCannotBeMadeEndsItsHandle) {
  ASSERT_EQ(Network_Start(), 0);
  // A port that was just free: bound, read back and closed again.
  const winsock::SOCKET probe = winsock::socket(winsock::AF_INET, winsock::SOCK_STREAM, 0);
  winsock::sockaddr_in in{};
  in.sin_family = winsock::AF_INET;
  in.sin_addr.s_addr = winsock::htonl(kLoopback);
  ASSERT_EQ(winsock::bind(probe, reinterpret_cast<winsock::sockaddr*>(&in), sizeof(in)), 0);
  int length = sizeof(in);
  ASSERT_EQ(winsock::getsockname(probe, reinterpret_cast<winsock::sockaddr*>(&in), &length), 0);
  winsock::closesocket(probe);

  // getsockname gives the port in network byte order, hence ntohs. The connection is merely begun
  // here, so the handle exists and reports 0 until the pump brings the refusal.
  const ObjectHandle client = Network_Connect(kLoopback, winsock::ntohs(in.sin_port));
  ASSERT_GE(client, 0);
  EXPECT_EQ(Network_IsConnected(client), 0);
  PumpUntil([&] { return Handle_Lookup(client) == nullptr; }, 1);
  // 10061 is WSAECONNREFUSED, the answer of a port nobody listens on.
  EXPECT_TRUE(LogHas(u"接続に失敗しました[10061]"));
}

}  // namespace
