#pragma once
// One HTTP or HTTPS exchange, read piece by piece on the calling thread, for
// the game's download worker. WinINet's handles, whose closing from another
// thread cancels a read, have no safe counterpart in libcurl; this small
// client offers what the worker needs instead: send, status, announced
// length, read, and an abort that any thread may call.
//
// Only http and https are spoken (also after a redirect), and an https
// address is left only for another https one. Certificates and host names
// are always checked: a server that cannot prove who it is fails the send,
// with the reason in ErrorText().

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace http {

enum class ProxyMode {
  kSystem,  // the environment's proxy settings (http_proxy, no_proxy, ...)
  kDirect,  // no proxy at all
  kNamed,   // the proxy in HttpRequest::proxy ("host:port")
};

struct HttpRequest {
  std::string url;
  // POST with `body`; GET otherwise.
  bool post = false;
  std::string body;
  // Whole header lines without line ends ("Accept: */*").
  std::vector<std::string> headers;
  std::string agent;
  ProxyMode proxyMode = ProxyMode::kSystem;
  std::string proxy;
  // A connection (with its TLS handshake) not made within this many
  // seconds fails; 0 leaves libcurl's own limit.
  std::int32_t connectTimeoutSeconds = 0;
  // Once connected, an exchange that gets fewer than lowSpeedBytes per
  // second for lowSpeedSeconds on end (an answer that never comes, a body
  // that stops) is broken off; 0 seconds: never.
  std::int32_t lowSpeedSeconds = 0;
  std::int32_t lowSpeedBytes = 1;
};

// Why a Send or Read failed, where the caller tells the user more than
// that it failed.
enum class FailureKind {
  kNone,
  kOther,
  kCertificateRefused,
  // An https address redirected to one that is not https.
  kInsecureRedirect,
  // No connection within the connect timeout, or too little arrived for
  // the low-speed time.
  kTimedOut,
};

class HttpTransfer {
 public:
  HttpTransfer();
  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  // Sends the request and waits for the answer's status and headers. False
  // when there is no answer (no connection, a refused certificate, a bad
  // URL, an abort); ErrorText() says why.
  bool Send(const HttpRequest& request);
  // The answer's status code (0 before an answer).
  long StatusCode() const;
  // The length the server announced; none without one.
  std::optional<std::uint64_t> ContentLength() const;
  // Up to `capacity` bytes of the body into `out`: their count, 0 at the
  // end of the body, -1 when the transfer failed or was aborted.
  std::int64_t Read(char* out, std::size_t capacity);
  // From any thread: the Send or Read that runs now, and every later one,
  // fails soon.
  void Abort();
  const std::string& ErrorText() const;
  FailureKind Failure() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// For tests: only certificates signed by the authorities in this PEM file
// are trusted, in place of the system's (empty: the system's again).
void SetExtraCertificateAuthority(std::string pemPath);

}  // namespace http
