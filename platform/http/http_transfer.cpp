/*
 * Runs one HTTP exchange through libcurl's multi interface and hands out the body in pieces. Send
 * sets the options and pumps until the first body bytes or the end, and each Read pumps again only
 * when nothing is waiting. The write callback stores a single piece and pauses libcurl until Read
 * has emptied it, so a slow reader holds back the network instead of filling memory. Send must
 * come before Read, and both belong to one thread, while Abort may come from another.
 */
#include "platform/http/http_transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>

namespace http {
namespace {

// Makes the global libcurl setup run once, however many transfers are constructed at the same
// time.
std::once_flag g_curlStarted;
std::mutex g_authorityLock;
std::string g_extraAuthority;

// How long one wait for the network lasts before an abort is looked at
// again (an abort also wakes the wait at once).
constexpr int kPollMilliseconds = 100;
constexpr long kMaxRedirects = 10;

// The scheme is compared without case, so "HTTPS:" also limits redirects to https.
bool IsHttps(const std::string& url) {
  constexpr std::string_view kScheme = "https:";
  if (url.size() < kScheme.size()) return false;
  for (std::size_t i = 0; i < kScheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
  return true;
}

bool IsRedirect(long statusCode) { return statusCode >= 300 && statusCode < 400; }

// Returns a copy made under the lock, so a path set meanwhile by another thread cannot change the
// string in use.
std::string ExtraAuthority() {
  std::lock_guard<std::mutex> lock(g_authorityLock);
  return g_extraAuthority;
}

}  // namespace

// Everything libcurl points into during a transfer. Its address is given to the callbacks, so it
// lives on the heap and stays put until the destructor has released the handles.
struct HttpTransfer::State {
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  curl_slist* headers = nullptr;
  // libcurl does not copy the data given as CURLOPT_POSTFIELDS, so the request body is kept here
  // for as long as the transfer lives.
  std::string body;
  // Atomic because Abort sets it from another thread while Pump and Progress read it.
  std::atomic<bool> aborted{false};
  // Set once the easy handle has joined the multi handle and never cleared, so one object carries
  // one exchange.
  bool added = false;
  bool finished = false;
  CURLcode result = CURLE_OK;
  // Body bytes libcurl handed over that Read has not taken yet; libcurl is
  // paused while any are left, so at most one of its pieces waits here.
  std::string pending;
  std::size_t pendingAt = 0;
  bool paused = false;
  // The request was for https, and redirects may lead only to https.
  bool secureOnly = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::string error;

  bool HasPending() const { return pendingAt < pending.size(); }

  static size_t Write(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<State*>(user);
    if (state->HasPending()) {
      state->paused = true;
      // libcurl keeps a refused piece and offers it again after the transfer is resumed, so no
      // bytes are lost.
      return CURL_WRITEFUNC_PAUSE;
    }
    state->pending.assign(data, size * count);
    state->pendingAt = 0;
    return size * count;
  }

  static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero answer makes libcurl break off the transfer with CURLE_ABORTED_BY_CALLBACK.
    return static_cast<State*>(user)->aborted.load() ? 1 : 0;
  }

  void Fail(CURLcode code) {
    finished = true;
    result = code;
    // The first error text is kept. libcurl's detailed message is preferred, and the generic text
    // for the code is used when the buffer is empty.
    if (error.empty()) error = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(code);
  }

  // Runs libcurl until body bytes wait, or the transfer has ended.
  void Pump() {
    while (!finished && !HasPending()) {
      if (aborted.load()) {
        Fail(CURLE_ABORTED_BY_CALLBACK);
        // Set after Fail so that it replaces whatever text Fail chose.
        error = "aborted";
        return;
      }
      if (paused) {
        // Cleared before resuming, because curl_easy_pause may call Write before it returns, and
        // Write may set the flag again.
        paused = false;
        curl_easy_pause(easy, CURLPAUSE_CONT);
        if (HasPending()) return;
      }
      int running = 0;
      if (curl_multi_perform(multi, &running) != CURLM_OK) {
        Fail(CURLE_FAILED_INIT);
        return;
      }
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        finished = true;
        result = message->data.result;
        // The result is already stored; Fail is called here to fill in the error text.
        if (result != CURLE_OK) Fail(result);
      }
      if (finished || HasPending()) return;
      // Sleeps until a socket is ready, curl_multi_wakeup is called or the time is up, so the loop
      // does not spin while the server is silent.
      curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
    }
  }
};

HttpTransfer::HttpTransfer() : state_(std::make_unique<State>()) {
  std::call_once(g_curlStarted, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  state_->easy = curl_easy_init();
  state_->multi = curl_multi_init();
}

HttpTransfer::~HttpTransfer() {
  // The easy handle must leave the multi handle before either is cleaned up. The header list goes
  // last because the easy handle refers to it.
  if (state_->added) curl_multi_remove_handle(state_->multi, state_->easy);
  if (state_->easy != nullptr) curl_easy_cleanup(state_->easy);
  if (state_->multi != nullptr) curl_multi_cleanup(state_->multi);
  curl_slist_free_all(state_->headers);
}

bool HttpTransfer::Send(const HttpRequest& request) {
  State& state = *state_;
  if (state.easy == nullptr || state.multi == nullptr || state.added) {
    state.error = "the transfer cannot be started";
    return false;
  }
  CURL* easy = state.easy;
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  state.secureOnly = IsHttps(request.url);
  // Without this limit, a redirect could take an https request on to plain http.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, state.secureOnly ? "https" : "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  const std::string authority = ExtraAuthority();
  if (!authority.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, authority.c_str());
  curl_easy_setopt(easy, CURLOPT_USERAGENT, request.agent.c_str());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, state.errorBuffer);
  // Keeps libcurl from using signals for timeouts, which would be unsafe in a program with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.connectTimeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.lowSpeedSeconds));
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(request.lowSpeedBytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &State::Write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &state);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &State::Progress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &state);
  switch (request.proxyMode) {
    case ProxyMode::kSystem:
      break;
    case ProxyMode::kDirect:
      curl_easy_setopt(easy, CURLOPT_PROXY, "");
      break;
    case ProxyMode::kNamed:
      curl_easy_setopt(easy, CURLOPT_PROXY, request.proxy.c_str());
      break;
  }
  for (const std::string& line : request.headers)
    state.headers = curl_slist_append(state.headers, line.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, state.headers);
  if (request.post) {
    state.body = request.body;
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, state.body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(state.body.size()));
  }
  if (curl_multi_add_handle(state.multi, easy) != CURLM_OK) {
    state.error = "the transfer cannot be started";
    return false;
  }
  state.added = true;
  // The status and the headers are known once the first body bytes came or
  // the transfer ended.
  state.Pump();
  // Not finished means that body bytes are waiting, so an answer has begun. An HTTP error status
  // such as 404 still counts as success here; callers look at StatusCode().
  return !state.finished || state.result == CURLE_OK;
}

long HttpTransfer::StatusCode() const {
  long code = 0;
  curl_easy_getinfo(state_->easy, CURLINFO_RESPONSE_CODE, &code);
  return code;
}

std::optional<std::uint64_t> HttpTransfer::ContentLength() const {
  curl_off_t length = -1;
  // libcurl reports -1 when the length is unknown, which must not be turned into a huge unsigned
  // number.
  if (curl_easy_getinfo(state_->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 0)
    return std::nullopt;
  return static_cast<std::uint64_t>(length);
}

std::int64_t HttpTransfer::Read(char* out, std::size_t capacity) {
  State& state = *state_;
  if (!state.added) return -1;
  state.Pump();
  // Waiting bytes are handed out even if the transfer has failed since; the failure shows once
  // they are used up. With 10 bytes waiting and a capacity of 4, successive reads give 4, 4 and 2.
  // Capacity must be above 0, since a count of 0 means the end.
  if (state.HasPending()) {
    const std::size_t count = std::min(capacity, state.pending.size() - state.pendingAt);
    std::memcpy(out, state.pending.data() + state.pendingAt, count);
    state.pendingAt += count;
    return static_cast<std::int64_t>(count);
  }
  // Pump comes back without waiting bytes only after the transfer has ended, so the result is
  // final here.
  return state.result == CURLE_OK ? 0 : -1;
}

void HttpTransfer::Abort() {
  // The flag is set before the wakeup, so a poll that wakes finds it set on the next turn of the
  // loop.
  state_->aborted.store(true);
  if (state_->multi != nullptr) curl_multi_wakeup(state_->multi);
}

const std::string& HttpTransfer::ErrorText() const { return state_->error; }

FailureKind HttpTransfer::Failure() const {
  switch (state_->result) {
    case CURLE_OK:
      return FailureKind::kNone;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return FailureKind::kCertificateRefused;
    case CURLE_UNSUPPORTED_PROTOCOL:
      // libcurl gives this same code for a bad scheme in the first address. Only a 3xx status on a
      // request that began as https shows that a redirect was refused.
      return state_->secureOnly && IsRedirect(StatusCode()) ? FailureKind::kInsecureRedirect
                                                            : FailureKind::kOther;
    case CURLE_OPERATION_TIMEDOUT:
      return FailureKind::kTimedOut;
    default:
      return FailureKind::kOther;
  }
}

// Send reads the path when it sets up a transfer, so a change affects later sends and not one
// already running.
void SetExtraCertificateAuthority(std::string pemPath) {
  std::lock_guard<std::mutex> lock(g_authorityLock);
  g_extraAuthority = std::move(pemPath);
}

}  // namespace http
