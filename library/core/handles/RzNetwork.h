#pragma once
// TCP sockets as handles of type 10. Every connection keeps the bytes it
// has received and the bytes waiting to go out in two ring buffers; on the
// wire each message is framed by its 4-byte little-endian length. Sockets
// report their events as messages (kNetworkSocketMessage) to the socket
// window, whose messages the message pump dispatches.
//
// The running system never starts the socket layer: the pump, the window
// procedure and the library end call the entry points below, which return
// at once while it is not started. Network_Start and the operations after
// it (listen, connect, send, receive) are the least public side that starts
// and drives it.

#include <cstdint>

#include "library/core/handles/RzHandle.h"

namespace RuZiv {

// WM_USER + 0x105: the message socket events arrive with.
inline constexpr unsigned kNetworkSocketMessage = 0x505;
// The largest message a peer may announce; a larger length marks the
// connection as failed instead of reserving memory for it.
inline constexpr std::int32_t kNetworkMaxMessageSize = 64 * 1024 * 1024;

// With 1, first deletes the connections that failed or have ended; then
// dispatches the socket window's messages. 0.
int Network_ProcessMessages(int deleteEnded);
// One socket event (read, write, accept, connect, close) for the handle
// that holds the socket; logs and returns 0 when no handle holds it. 1, or
// AcceptNetWork's result for an accept.
int Network_OnSocketMessage(void* window, unsigned message, std::uintptr_t socket, std::intptr_t event);
// Accepts a connection on the listening handle into a new handle. 1, or -1.
int AcceptNetWork();
// Reads the framed messages that have arrived into the receive ring. 0, or
// -1 for a handle that is not connected or has failed.
int RecvSocket(ObjectHandle handle);
// Sends what the send ring holds as one framed message. 0, or -1 as above.
int SendSocket(ObjectHandle handle);
// Deletes every network handle and ends the socket layer. 0.
int Network_Terminate();
// Logs "ネットワークログ。<text>[<socket error number>]"; -1.
int Network_LogSocketError(const char16_t* format, ...);

// ---- Starting and driving the socket layer ---------------------------------

// Starts the sockets and registers the network handle type. 0, or -1 when
// already started or the sockets cannot start.
int Network_Start();
// A listening handle on the IPv4 address (host byte order) and port; port 0
// lets the system choose. Only one listening handle at a time; -1 on failure.
ObjectHandle Network_Listen(std::uint32_t address, int port);
// The local port of the handle's socket, or -1.
int Network_GetLocalPort(ObjectHandle handle);
// Starts a connection to the IPv4 address (host byte order) and port; the
// handle reports connected once the connection is made. -1 on failure.
ObjectHandle Network_Connect(std::uint32_t address, int port);
// 1 while connected, 0 while not (yet), -1 for an invalid handle.
int Network_IsConnected(ObjectHandle handle);
// The oldest connection accepted and not yet taken, or -1.
ObjectHandle Network_TakeAccepted();
// Queues bytes to go out as one message (together with what is still
// queued) and sends what the socket takes. 0, or -1.
int Network_Send(ObjectHandle handle, const void* data, int size);
// Bytes of completely received messages not yet read, or -1.
int Network_GetReceivedSize(ObjectHandle handle);
// Reads `size` of those bytes (peeking leaves them). 0, or -1 when fewer
// are there.
int Network_Receive(ObjectHandle handle, void* out, int size, int peek);

}  // namespace RuZiv
