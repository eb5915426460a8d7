// Moving bytes between the sockets and the rings of the network handles,
// and accepting connections. All of it runs on the thread that pumps the
// socket window, under the socket lock.

#include <algorithm>
#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/core/handles/RzNetwork.h"
#include "library/core/handles/RzNetwork_State.h"
#include "library/core/winapi/RzWinApi.h"

namespace RuZiv {
namespace {

constexpr int kLengthFieldSize = 4;

std::int32_t ReadLengthField(const unsigned char* field) {
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(field[0]) | (static_cast<std::uint32_t>(field[1]) << 8) |
      (static_cast<std::uint32_t>(field[2]) << 16) | (static_cast<std::uint32_t>(field[3]) << 24));
}

void WriteLengthField(std::int32_t length, unsigned char* field) {
  const auto value = static_cast<std::uint32_t>(length);
  for (int i = 0; i < kLengthFieldSize; ++i) field[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Runs `transfer` with the busy flag set, unless it is already set.
template <typename Transfer>
int RunOnce(std::int32_t& busy, Transfer transfer) {
  if (busy != 0) return 0;
  busy = 1;
  const int result = transfer();
  busy = 0;
  return result;
}

// The checks both transfers make first; the entry, or null after logging.
NetworkHandleEntry* UsableEntry(ObjectHandle handle, const char16_t* invalidText, const char16_t* errorText) {
  NetworkHandleEntry* entry = Network_Lookup(handle);
  if (entry == nullptr || entry->connected == 0) {
    Log_Add(invalidText);
    return nullptr;
  }
  if (entry->error != 0) {
    Log_Add(errorText);
    return nullptr;
  }
  return entry;
}

// Starts the next message when its length field has arrived: 1 when one
// started, 0 when the field is not complete yet, -1 when the announced
// length cannot be taken.
int StartIncomingMessage(NetworkHandleEntry& entry) {
  unsigned char field[kLengthFieldSize];
  if (g_WinApi.recv(entry.socket, reinterpret_cast<char*>(field), kLengthFieldSize, winsock::MSG_PEEK) <
      kLengthFieldSize) {
    return 0;
  }
  g_WinApi.recv(entry.socket, reinterpret_cast<char*>(field), kLengthFieldSize, 0);
  const std::int32_t length = ReadLengthField(field);
  // A length from the peer is checked before any memory is set aside for it.
  if (length < 0 || length > kNetworkMaxMessageSize || RingBuffer_Reserve(&entry.receiveRing, length) != 0) {
    Log_Printf(u"受信データを保存するリングバッファのリサイズに失敗しました(データサイズ %d byte)", length);
    entry.error = 1;
    return -1;
  }
  entry.receiveMessageLength = length;
  entry.receiveRemaining = length;
  return 1;
}

// Receives what has arrived of the current message into the ring, in two
// parts when the free room wraps. The bytes received, or -1 when recv
// fails.
int ReceiveMessageBytes(NetworkHandleEntry& entry) {
  RingBufferSpan spans[2];
  RingBuffer_GetFreeSpans(&entry.receiveRing, &spans[0], &spans[1]);
  int total = 0;
  for (const RingBufferSpan& span : spans) {
    const int wanted = std::min(entry.receiveRemaining, span.size);
    if (wanted <= 0) break;
    const int received = g_WinApi.recv(entry.socket, reinterpret_cast<char*>(span.data), wanted, 0);
    if (received < 0) return total > 0 ? total : -1;
    RingBuffer_CommitWrite(&entry.receiveRing, received);
    entry.receiveRemaining -= received;
    total += received;
    if (received < wanted) break;
  }
  return total;
}

int ReceiveFramed(ObjectHandle handle) {
  Network_PumpSocketWindow();
  NetworkHandleEntry* entry =
      UsableEntry(handle, u"有効なネットワークハンドルではありません in RecvSocket\n",
                  u"このネットワークハンドルにはエラーが発生しています in RecvSocket\n");
  if (entry == nullptr) return -1;
  if (entry->framed == 0) return 0;
  // Goes on past a complete message while bytes keep coming: a read event
  // for the next message arrives while this receive runs and is dropped,
  // so the bytes already there would otherwise wait for more to arrive.
  for (;;) {
    bool progress = false;
    if (entry->receiveRemaining == 0) {
      const int started = StartIncomingMessage(*entry);
      if (started < 0) return -1;
      if (started == 0) break;
      progress = true;
    }
    const int received = entry->receiveRemaining > 0 ? ReceiveMessageBytes(*entry) : 0;
    if (received < 0) break;
    progress = progress || received > 0;
    if (entry->receiveRemaining == 0) entry->completeBytes += entry->receiveMessageLength;
    Network_PumpSocketWindow();
    entry = Network_Lookup(handle);
    if (entry == nullptr || !progress) break;
  }
  return 0;
}

// Sends the unsent part of the length field; true when all of it is out.
bool SendLengthField(NetworkHandleEntry& entry) {
  unsigned char field[kLengthFieldSize];
  WriteLengthField(entry.sendRemaining, field);
  const int offset = kLengthFieldSize - entry.sendLengthFieldUnsent;
  const int sent = g_WinApi.send(entry.socket, reinterpret_cast<const char*>(field + offset),
                                 entry.sendLengthFieldUnsent, 0);
  if (sent > 0) entry.sendLengthFieldUnsent -= sent;
  return sent > 0 && entry.sendLengthFieldUnsent == 0;
}

int SendFramed(ObjectHandle handle) {
  Network_PumpSocketWindow();
  NetworkHandleEntry* entry =
      UsableEntry(handle, u"有効なネットワークハンドルではありません in SendSocket\n",
                  u"このネットワークハンドルにはエラーが発生しています in SendSocket\n");
  if (entry == nullptr) return -1;
  if (entry->framed == 0) return 0;
  RingBuffer& ring = entry->sendRing;
  while (ring.heldBytes > 0) {
    if (entry->sendRemaining == 0 && entry->sendLengthFieldUnsent == 0) {
      // Everything queued so far goes out as one message.
      entry->sendRemaining = ring.heldBytes;
      entry->sendLengthFieldUnsent = kLengthFieldSize;
    }
    if (entry->sendLengthFieldUnsent > 0 && !SendLengthField(*entry)) break;
    Network_WrapRingPositions(&ring);
    const int wanted = std::min(entry->sendRemaining, ring.capacity - ring.readPosition);
    const int sent = g_WinApi.send(
        entry->socket, reinterpret_cast<const char*>(ring.storage + ring.readPosition), wanted, 0);
    if (sent <= 0) break;
    ring.readPosition = (ring.readPosition + sent) % ring.capacity;
    ring.heldBytes -= sent;
    entry->sendRemaining -= sent;
    if (sent < wanted) break;
  }
  return 0;
}

// Fills in the accepted connection; 0, or -1 after logging.
int AcceptInto(NetworkHandleEntry& listener, NetworkHandleEntry& entry) {
  entry.connected = 1;
  entry.closeState = 1;
  entry.ipv6 = listener.ipv6;
  winsock::sockaddr_in6 address6{};
  winsock::sockaddr_in address4{};
  winsock::sockaddr* address = entry.ipv6 != 0 ? reinterpret_cast<winsock::sockaddr*>(&address6)
                                               : reinterpret_cast<winsock::sockaddr*>(&address4);
  int length = entry.ipv6 != 0 ? static_cast<int>(sizeof(address6)) : static_cast<int>(sizeof(address4));
  entry.socket = g_WinApi.accept(listener.socket, address, &length);
  if (entry.socket == winsock::INVALID_SOCKET) return Network_LogSocketError(u"acceptに失敗しました");
  if (entry.ipv6 != 0) {
    std::copy(std::begin(address6.sin6_addr.s6_addr), std::end(address6.sin6_addr.s6_addr),
              entry.peerAddress);
    entry.peerPort = address6.sin6_port;
  } else {
    std::memcpy(entry.peerAddress, &address4.sin_addr.s_addr, 4);
    entry.peerPort = address4.sin_port;
  }
  if (g_WinApi.WSAAsyncSelect(entry.socket, g_Network.window, kNetworkSocketMessage,
                              winsock::FD_READ | winsock::FD_WRITE | winsock::FD_CLOSE) != 0) {
    return Network_LogSocketError(u"WSAAsyncSelectのエラー in AcceptNetWork");
  }
  entry.acceptedUntaken = 1;
  return 0;
}

}  // namespace

int RecvSocket(ObjectHandle handle) {
  if (g_Network.initialized == 0) return -1;
  WinApi_EnsureBound();
  NetworkLock lock(__FILE__, __LINE__);
  return RunOnce(g_Network.receiveBusy, [handle] { return ReceiveFramed(handle); });
}

int SendSocket(ObjectHandle handle) {
  if (g_Network.initialized == 0) return -1;
  WinApi_EnsureBound();
  NetworkLock lock(__FILE__, __LINE__);
  return RunOnce(g_Network.sendBusy, [handle] { return SendFramed(handle); });
}

int AcceptNetWork() {
  if (g_Network.initialized == 0) return -1;
  WinApi_EnsureBound();
  NetworkLock lock(__FILE__, __LINE__);
  Network_PumpSocketWindow();
  const ObjectHandle listening = g_Network.listeningHandle;
  if (Network_Lookup(listening) == nullptr) return -1;
  Handle_WaitAsync(listening);

  NetworkHandleEntry* entry = nullptr;
  const ObjectHandle handle = Network_CreateHandle(&entry);
  if (handle < 0) {
    Log_Add(u"accept 用のハンドル作成に失敗しました \n");
    return -1;
  }
  NetworkHandleEntry* listener = Network_Lookup(listening);
  if (listener == nullptr || AcceptInto(*listener, *entry) != 0) {
    Handle_Delete(handle);
    return -1;
  }
  return 1;
}

}  // namespace RuZiv
