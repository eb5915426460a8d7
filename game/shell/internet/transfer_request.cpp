/*
 * Copies a task's URL, form data and time limits, together with the game's proxy settings, into
 * one request value that the worker can use without looking back at either source.
 */
#include "game/shell/internet/transfer_request.h"

#include "game/shell/files/game_ini.h"
#include "game/shell/internet/internet_task.h"

namespace {

constexpr char kAgent[] = "VRIM RPG EDITOR";
// Below this many bytes a second, a server counts as sending nothing.
constexpr std::int32_t kStalledBytesPerSecond = 1;

}  // namespace

http::HttpRequest MakeTransferRequest(const InternetTask& task) {
  http::HttpRequest request;
  request.url = task.url;
  request.agent = kAgent;
  if (task.post != 0) {
    request.post = true;
    request.body = task.formData;
    request.headers.emplace_back("Content-Type: application/x-www-form-urlencoded");
  } else {
    request.headers.emplace_back("Accept: */*");
  }
  // "NO" forces a direct connection, any other non-empty value names a proxy joined to its port as
  // "host:port", and an empty one leaves the request's default proxy mode untouched.
  if (g_GameIni.Proxy == "NO") {
    request.proxyMode = http::ProxyMode::kDirect;
  } else if (!g_GameIni.Proxy.empty()) {
    request.proxyMode = http::ProxyMode::kNamed;
    request.proxy = g_GameIni.Proxy + ":" + g_GameIni.ProxyPort;
  }
  request.connectTimeoutSeconds = task.limits.connectSeconds;
  request.lowSpeedSeconds = task.limits.stallSeconds;
  request.lowSpeedBytes = kStalledBytesPerSecond;
  return request;
}
