#pragma once
// Inside the socket layer: its state and the network handle entry, shared
// by the start, end and dispatch (RzNetwork.cpp), the transfers
// (RzNetwork_Transfer.cpp) and the least public side (RzNetwork_Public.cpp).

#include <cstdint>

#include "library/core/handles/RzHandle.h"
#include "library/core/handles/RzRingBuffer.h"
#include "platform/winsock/winsock.h"

namespace RuZiv {

struct NetworkHandleEntry {
  HandleEntryHeader header;
  // While set, read and write events only set the pending flags below.
  std::int32_t closing;
  std::int32_t inUse;
  std::int32_t ipv6;
  // Set after a failed receive, send or connection.
  std::int32_t error;
  std::int32_t connecting;
  std::int32_t connected;
  // 1 from the start of the connection until the peer closes it.
  std::int32_t closeState;
  // 1 = messages framed by a 4-byte length.
  std::int32_t framed;
  winsock::SOCKET socket;
  // The message being received: bytes still missing, and its length.
  std::int32_t receiveRemaining;
  RingBuffer receiveRing;
  std::int32_t receiveMessageLength;
  // Bytes of completely received messages, not yet read.
  std::int32_t completeBytes;
  RingBuffer sendRing;
  // The message being sent: bytes still to send, and the bytes of its
  // length field not yet sent.
  std::int32_t sendRemaining;
  std::int32_t sendLengthFieldUnsent;
  // IPv4: the first 4 bytes; IPv6: eight 16-bit groups. The port as carried
  // in the socket address (network byte order).
  std::uint8_t peerAddress[16];
  std::uint16_t peerPort;
  std::int32_t pendingRead;
  std::int32_t pendingWrite;
  // Accepted and not yet handed out by Network_TakeAccepted.
  std::int32_t acceptedUntaken;
};

struct NetworkState {
  std::int32_t initialized;
  // The window the socket events are posted to.
  void* window;
  ObjectHandle listeningHandle;
  // 0 = messages framed by a 4-byte length.
  std::int32_t rawMode;
  // Keep an event that arrives during a receive or send from re-entering it.
  std::int32_t receiveBusy;
  std::int32_t sendBusy;
};

extern NetworkState g_Network;

inline constexpr int kNetworkHandleMaximum = 8192;

// The socket lock: the lock of the network handle type.
class NetworkLock {
 public:
  NetworkLock(const char* file, int line) {
    SysLock_Enter(&g_HandleTypeTable[kHandleType_Network].lock, file, line);
  }
  NetworkLock(const NetworkLock&) = delete;
  NetworkLock& operator=(const NetworkLock&) = delete;
  ~NetworkLock() { SysLock_Leave(&g_HandleTypeTable[kHandleType_Network].lock); }
};

NetworkHandleEntry* Network_Lookup(ObjectHandle handle);
// Dispatches the socket window's messages (with the socket lock held).
void Network_PumpSocketWindow();
// The delete callback of the network handle type: closes the socket and
// frees the rings.
int Network_OnDeleteHandle(HandleEntryHeader* entry);
// A new handle with its socket not yet made; -1 when none can be created.
ObjectHandle Network_CreateHandle(NetworkHandleEntry** entry);

}  // namespace RuZiv
