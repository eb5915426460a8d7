// The socket layer's start and end, its socket window and the dispatch of
// socket events to the network handles.

#include "library/core/handles/RzNetwork.h"

#include <cstdarg>

#include "library/core/text/RzChar.h"
#include "library/core/log/RzLog.h"
#include "library/core/handles/RzNetwork_State.h"
#include "library/core/text/RzTextFormat.h"
#include "library/core/winapi/RzWinApi.h"

namespace RuZiv {

// The state while not started, which Network_Terminate restores. The entry points test the first
// field and return early while it is 0.
NetworkState g_Network = {0, nullptr, -1, 0, 0, 0};

namespace {

// The socket window. Until the layer has windows of its own, the socket
// events are taken straight from the socket stand-in for this token; the
// message pump of the window replaces that with its queue.
char g_SocketWindowToken;

// Counted in char16_t units, not bytes.
constexpr int kLogSocketErrorUnits = 512;

// With the socket lock held: the live handle that holds the socket.
ObjectHandle FindBySocket(std::uintptr_t socket) {
  const HandleTypeRecord& record = g_HandleTypeTable[kHandleType_Network];
  // The walk ends at the tail sentinel by address, so the sentinel's null data is never read.
  for (const HandleListNode* node = record.listHead.next; node != &record.listTail; node = node->next) {
    if (static_cast<const NetworkHandleEntry*>(node->data)->socket == socket) return node->value;
  }
  return -1;
}

// closeState is 1 from the set-up of a connection until a close event makes it 0. An error counts
// as ended whatever closeState holds.
bool HasEnded(const NetworkHandleEntry& entry) { return entry.error != 0 || entry.closeState == 0; }

void DeleteEndedHandles() {
  NetworkLock lock(__FILE__, __LINE__);
  const HandleTypeRecord& record = g_HandleTypeTable[kHandleType_Network];
  // Every deletion is followed by a new search from the head: the list node lives inside the
  // deleted entry, so its next link cannot be followed any more.
  for (;;) {
    ObjectHandle ended = -1;
    for (const HandleListNode* node = record.listHead.next; node != &record.listTail; node = node->next) {
      const auto* entry = static_cast<const NetworkHandleEntry*>(node->data);
      if (entry->inUse != 0 && HasEnded(*entry)) {
        ended = node->value;
        break;
      }
    }
    if (ended < 0) return;
    Handle_Delete(ended);
  }
}

}  // namespace

NetworkHandleEntry* Network_Lookup(ObjectHandle handle) {
  // The cast below holds only for this type, so handles of other types are turned away first.
  if ((handle & kHandleTypeMask) != (kHandleType_Network << kHandleTypeShift)) return nullptr;
  return reinterpret_cast<NetworkHandleEntry*>(Handle_Lookup(handle));
}

// Can be entered again from its own dispatch: a read event calls RecvSocket, which pumps in turn.
// The nested call takes events from the same queue, and the outer loop goes on with what is left.
void Network_PumpSocketWindow() {
  if (g_Network.window == nullptr) return;
  winsock::PostSocketNotifications(g_Network.window);
  winsock::SocketNotification notification;
  while (winsock::TakeSocketNotification(g_Network.window, &notification) != 0) {
    if (notification.message != kNetworkSocketMessage) continue;
    Network_OnSocketMessage(notification.window, notification.message, notification.wParam,
                            notification.lParam);
  }
}

int Network_OnDeleteHandle(HandleEntryHeader* header) {
  auto* entry = reinterpret_cast<NetworkHandleEntry*>(header);
  // A handle whose socket could not be made still holds INVALID_SOCKET, and there is nothing to
  // close.
  if (entry->socket != winsock::INVALID_SOCKET) {
    WinApi_EnsureBound();
    g_WinApi.closesocket(entry->socket);
    entry->socket = winsock::INVALID_SOCKET;
  }
  RingBuffer_Release(&entry->receiveRing);
  RingBuffer_Release(&entry->sendRing);
  // Forgets the listener, so that AcceptNetWork finds none and Network_Listen may make a new one.
  if (g_Network.listeningHandle == entry->header.handle) g_Network.listeningHandle = -1;
  return 0;
}

ObjectHandle Network_CreateHandle(NetworkHandleEntry** created) {
  const ObjectHandle handle = Handle_Create(kHandleType_Network, 0, -1);
  NetworkHandleEntry* entry = handle >= 0 ? Network_Lookup(handle) : nullptr;
  if (entry == nullptr) return -1;
  // Set before anything can fail, because a deletion closes whatever other value stands here.
  entry->socket = winsock::INVALID_SOCKET;
  entry->inUse = 1;
  // The choice is fixed at creation. RecvSocket and SendSocket move no bytes for a handle that is
  // not framed.
  entry->framed = g_Network.rawMode == 0 ? 1 : 0;
  RingBuffer_Init(&entry->receiveRing);
  RingBuffer_Init(&entry->sendRing);
  *created = entry;
  return handle;
}

int Network_ProcessMessages(int deleteEnded) {
  if (g_Network.initialized == 0) return 0;
  WinApi_EnsureBound();
  // Comes before the dispatch, so a connection that ends during this pump keeps its handle until a
  // later call with deleteEnded set.
  if (deleteEnded != 0) DeleteEndedHandles();
  NetworkLock lock(__FILE__, __LINE__);
  Network_PumpSocketWindow();
  return 0;
}

int Network_OnSocketMessage(void* /*window*/, unsigned /*message*/, std::uintptr_t socket,
                            std::intptr_t event) {
  ObjectHandle handle = -1;
  if (g_Network.initialized != 0) {
    NetworkLock lock(__FILE__, __LINE__);
    handle = FindBySocket(socket);
  }
  if (handle < 0) {
    Log_Add(u"通信エラー No.1\n");
    return 0;
  }

  // RecvSocket, SendSocket and AcceptNetWork take this lock again, so it has to be re-entrant.
  NetworkLock lock(__FILE__, __LINE__);
  NetworkHandleEntry* entry = Network_Lookup(handle);
  // The lock was free between the search and this point, so the handle may have been deleted.
  if (entry == nullptr) return 1;
  // The low word of the event is its kind and the high word its error: 0x274D0010 is FD_CONNECT
  // (0x10) with error 10061, connection refused.
  switch (winsock::WSAGETSELECTEVENT(event)) {
    case winsock::FD_READ:
      if (entry->closing != 0) {
        entry->pendingRead = 1;
      } else {
        RecvSocket(handle);
      }
      break;
    case winsock::FD_WRITE:
      if (entry->closing != 0) {
        entry->pendingWrite = 1;
      } else {
        SendSocket(handle);
      }
      break;
    case winsock::FD_ACCEPT:
      // Goes by g_Network.listeningHandle, not by the handle found above.
      return AcceptNetWork();
    case winsock::FD_CONNECT:
      entry->connecting = 0;
      if (winsock::WSAGETSELECTERROR(event) == 0) {
        entry->connected = 1;
      } else {
        // A connection that could not be made has ended: without the error
        // flag the handle would wait for it for ever.
        entry->error = 1;
        Log_Printf(u"ネットワークログ。接続に失敗しました[%d]", winsock::WSAGETSELECTERROR(event));
      }
      break;
    case winsock::FD_CLOSE:
      // Only marks the end. The socket and the rings stay until the handle is deleted, so complete
      // messages can still be read with Network_Receive.
      entry->connected = 0;
      entry->closeState = 0;
      break;
    default:
      break;
  }
  return 1;
}

int Network_LogSocketError(const char16_t* format, ...) {
  CharCode_InitDefaults();
  char16_t text[kLogSocketErrorUnits];
  text[0] = 0;
  va_list arguments;
  va_start(arguments, format);
  Text_FormatV(kCodePageUtf16, 1, g_NarrowCodePage, kCodePageUtf16, text, kLogSocketErrorUnits, format,
               arguments);
  va_end(arguments);
  WinApi_EnsureBound();
  const int error = g_WinApi.WSAGetLastError != nullptr ? g_WinApi.WSAGetLastError() : 0;
  // The finished text goes in as an argument, so a percent sign in it is not taken for a format.
  Log_Printf(u"ネットワークログ。%s[%d]", text, error);
  // A constant, so that a failing caller can return this call's result directly.
  return -1;
}

int Network_Start() {
  if (g_Network.initialized != 0) return -1;
  WinApi_EnsureBound();
  if (g_WinApi.WSAStartup == nullptr) return -1;
  Log_Add(u"ネットワーク関連の初期化を行います... ");
  winsock::WSADATA data;
  if (g_WinApi.WSAStartup(winsock::MAKEWORD(2, 2), &data) != 0) {
    Log_Add(u"WinSockの初期化に失敗しました\n");
    return -1;
  }
  if (HandleType_Register(kHandleType_Network, sizeof(NetworkHandleEntry), kNetworkHandleMaximum, nullptr,
                          Network_OnDeleteHandle, u"Network") != 0) {
    // Balances the WSAStartup that succeeded above; the earlier failures have nothing to undo.
    g_WinApi.WSACleanup();
    Log_Add(u"ネットワークハンドルの登録に失敗しました\n");
    return -1;
  }
  // Set last, so the entry points start working only once the handle type is registered.
  g_Network = {1, &g_SocketWindowToken, -1, 0, 0, 0};
  Log_Add(u"完了しました\n");
  return 0;
}

int Network_Terminate() {
  if (g_Network.initialized == 0) return 0;
  Log_Add(u"ネットワーク関連の終了処理を行います \n");
  WinApi_EnsureBound();
  // Has to run before WSACleanup: deleting the handles closes their sockets through
  // Network_OnDeleteHandle.
  HandleType_Unregister(kHandleType_Network);
  // Close the socket window: what is still queued for it goes with it.
  winsock::SocketNotification notification;
  // Needs the window, so it runs before the reset below sets that to null.
  while (winsock::TakeSocketNotification(g_Network.window, &notification) != 0) {
  }
  g_Network = {0, nullptr, -1, 0, 0, 0};
  g_WinApi.WSACleanup();
  Log_Add(u"ネットワーク関連の終了処理は完了しました\n");
  return 0;
}

}  // namespace RuZiv
