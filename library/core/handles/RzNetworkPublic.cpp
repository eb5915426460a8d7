// The least public side of the socket layer: listening, connecting, and
// the bytes a caller sends and reads.

#include <cstring>

#include "library/core/log/RzLog.h"
#include "library/core/handles/RzNetwork.h"
#include "library/core/handles/RzNetwork_State.h"
#include "library/core/winapi/RzWinApi.h"

namespace RuZiv {
namespace {

// Uses g_WinApi.htons, so the caller must have run WinApi_EnsureBound.
winsock::sockaddr_in Ipv4Address(std::uint32_t address, int port) {
  winsock::sockaddr_in in{};
  in.sin_family = winsock::AF_INET;
  in.sin_port = g_WinApi.htons(static_cast<winsock::u_short>(port));
  // Network byte order: the first octet first in memory.
  const std::uint8_t octets[4] = {
      static_cast<std::uint8_t>(address >> 24), static_cast<std::uint8_t>(address >> 16),
      static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)};
  // Address 0x7F000001 becomes the bytes 127, 0, 0, 1 whatever the byte order of the machine.
  std::memcpy(&in.sin_addr.s_addr, octets, sizeof(octets));
  return in;
}

const winsock::sockaddr* AsAddress(const winsock::sockaddr_in& in) {
  return reinterpret_cast<const winsock::sockaddr*>(&in);
}

// A new handle with an IPv4 socket that reports `events` to the socket
// window; -1 after logging and deleting it.
ObjectHandle CreateSocketHandle(std::int32_t events, NetworkHandleEntry** created) {
  NetworkHandleEntry* entry = nullptr;
  const ObjectHandle handle = Network_CreateHandle(&entry);
  if (handle < 0) {
    Log_Add(u"ネットワークハンドルの作成に失敗しました\n");
    return -1;
  }
  // HasEnded takes 0 for a finished connection, and Network_ProcessMessages(1) would delete the
  // handle.
  entry->closeState = 1;
  // A new socket blocks. The WSAAsyncSelect below also makes it non-blocking, which
  // Network_Connect relies on.
  entry->socket = g_WinApi.socket(winsock::AF_INET, winsock::SOCK_STREAM, winsock::IPPROTO_TCP);
  if (entry->socket == winsock::INVALID_SOCKET) {
    Network_LogSocketError(u"ソケットの作成に失敗しました");
  } else if (g_WinApi.WSAAsyncSelect(entry->socket, g_Network.window, kNetworkSocketMessage, events) != 0) {
    Network_LogSocketError(u"WSAAsyncSelectのエラー");
  } else {
    *created = entry;
    return handle;
  }
  // Both failures end here; the delete callback closes the socket if one was made.
  Handle_Delete(handle);
  return -1;
}

// The handle's entry when the socket layer runs and it is a live network
// handle.
NetworkHandleEntry* StartedEntry(ObjectHandle handle) {
  return g_Network.initialized != 0 ? Network_Lookup(handle) : nullptr;
}

}  // namespace

ObjectHandle Network_Listen(std::uint32_t address, int port) {
  if (g_Network.initialized == 0 || port < 0 || port > 0xFFFF) return -1;
  WinApi_EnsureBound();
  NetworkLock lock(__FILE__, __LINE__);
  // Once the listener is deleted this finds nothing, and listening can start again.
  if (Network_Lookup(g_Network.listeningHandle) != nullptr) return -1;
  NetworkHandleEntry* entry = nullptr;
  // A listener carries no data, so accept events are enough; AcceptInto selects read, write and
  // close for each connection it takes.
  const ObjectHandle handle = CreateSocketHandle(winsock::FD_ACCEPT, &entry);
  if (handle < 0) return -1;
  const winsock::sockaddr_in in = Ipv4Address(address, port);
  if (g_WinApi.bind(entry->socket, AsAddress(in), sizeof(in)) != 0) {
    Network_LogSocketError(u"bindに失敗しました");
  } else if (g_WinApi.listen(entry->socket, winsock::SOMAXCONN) != 0) {
    Network_LogSocketError(u"listenに失敗しました");
  } else {
    // Recorded only after listen has succeeded, so a failed attempt leaves no listener behind.
    g_Network.listeningHandle = handle;
    return handle;
  }
  Handle_Delete(handle);
  return -1;
}

int Network_GetLocalPort(ObjectHandle handle) {
  const NetworkHandleEntry* entry = StartedEntry(handle);
  if (entry == nullptr) return -1;
  WinApi_EnsureBound();
  winsock::sockaddr_in in{};
  int length = sizeof(in);
  if (g_WinApi.getsockname(entry->socket, reinterpret_cast<winsock::sockaddr*>(&in), &length) != 0) return -1;
  // After listening on port 0, this is how a caller learns which port the system chose.
  return g_WinApi.ntohs(in.sin_port);
}

ObjectHandle Network_Connect(std::uint32_t address, int port) {
  // Port 0 is refused here, unlike in Network_Listen: it asks for a free port when binding but is
  // no port to connect to.
  if (g_Network.initialized == 0 || port <= 0 || port > 0xFFFF) return -1;
  WinApi_EnsureBound();
  NetworkLock lock(__FILE__, __LINE__);
  NetworkHandleEntry* entry = nullptr;
  const ObjectHandle handle = CreateSocketHandle(
      winsock::FD_READ | winsock::FD_WRITE | winsock::FD_CONNECT | winsock::FD_CLOSE, &entry);
  if (handle < 0) return -1;
  const winsock::sockaddr_in in = Ipv4Address(address, port);
  // Address and port are both kept in network byte order, as AcceptInto keeps them, so the port
  // needs ntohs before it is shown.
  std::memcpy(entry->peerAddress, &in.sin_addr.s_addr, 4);
  entry->peerPort = in.sin_port;
  entry->connecting = 1;
  // The socket does not block: the connection is made in the background and
  // reported by a connect event.
  if (g_WinApi.connect(entry->socket, AsAddress(in), sizeof(in)) != 0 &&
      g_WinApi.WSAGetLastError() != winsock::WSAEWOULDBLOCK) {
    Network_LogSocketError(u"connectに失敗しました");
    Handle_Delete(handle);
    return -1;
  }
  // The handle is usually not connected yet. Network_Send refuses it until the pump has dispatched
  // the connect event, so the caller has to keep calling Network_ProcessMessages.
  return handle;
}

int Network_IsConnected(ObjectHandle handle) {
  const NetworkHandleEntry* entry = StartedEntry(handle);
  if (entry == nullptr) return -1;
  return entry->connected != 0 ? 1 : 0;
}

ObjectHandle Network_TakeAccepted() {
  if (g_Network.initialized == 0) return -1;
  NetworkLock lock(__FILE__, __LINE__);
  // The list holds the newest first: walk it from the tail.
  const HandleTypeRecord& record = g_HandleTypeTable[kHandleType_Network];
  for (const HandleListNode* node = record.listTail.previous; node != &record.listHead;
       node = node->previous) {
    auto* entry = static_cast<NetworkHandleEntry*>(node->data);
    if (entry->acceptedUntaken != 0) {
      // Cleared so that each accepted connection is handed out once. Only this flag is looked at,
      // so a connection that has closed meanwhile can still be returned.
      entry->acceptedUntaken = 0;
      return node->value;
    }
  }
  return -1;
}

int Network_Send(ObjectHandle handle, const void* data, int size) {
  // Null data is accepted only together with size 0.
  if (g_Network.initialized == 0 || size < 0 || (data == nullptr && size > 0)) return -1;
  {
    NetworkLock lock(__FILE__, __LINE__);
    NetworkHandleEntry* entry = Network_Lookup(handle);
    if (entry == nullptr || entry->connected == 0 || entry->error != 0) return -1;
    if (RingBuffer_Write(&entry->sendRing, data, size) != 0) {
      // Marks the whole connection as failed: later sends are refused, and the next clean-up in
      // Network_ProcessMessages deletes the handle.
      entry->error = 1;
      return -1;
    }
  }
  // A result of 0 does not mean that everything has gone out. What the socket did not take stays
  // in the ring for the next write event or send.
  return SendSocket(handle);
}

int Network_GetReceivedSize(ObjectHandle handle) {
  const NetworkHandleEntry* entry = StartedEntry(handle);
  // Bytes of an unfinished message are left out: with 60 of 100 bytes there, the count does not
  // change until the last 40 arrive.
  return entry != nullptr ? entry->completeBytes : -1;
}

int Network_Receive(ObjectHandle handle, void* out, int size, int peek) {
  if (g_Network.initialized == 0 || size < 0) return -1;
  NetworkLock lock(__FILE__, __LINE__);
  NetworkHandleEntry* entry = Network_Lookup(handle);
  // Neither connected nor error is tested, so what arrived before the connection ended can still
  // be read. The limit keeps a caller from reading into an unfinished message.
  if (entry == nullptr || size > entry->completeBytes) return -1;
  if (RingBuffer_Read(&entry->receiveRing, out, size, peek) != 0) return -1;
  // Message borders are not kept: after messages of 10 and 20 bytes the count is 30, and reading
  // 15 leaves 15.
  if (peek == 0) entry->completeBytes -= size;
  return 0;
}

}  // namespace RuZiv
