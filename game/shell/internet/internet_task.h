#pragma once
// The internet command's transfer: a download or a form POST run on a
// worker thread so that the game goes on meanwhile. The answer is received
// into memory, then written to a temporary file in the game folder and
// copied to its place below the game folder, unpacked when it is a ZIP
// archive, or kept as text for a string variable. Each frame the map scene
// calls UpdateDownloadProgress, which publishes the progress, notices the
// worker's end and reports failures. One transfer runs at a time.
//
// Threads: only the worker writes the progress fields and the outcome; the
// main thread reads the progress (atomics) and touches the outcome only
// after the worker has ended. The main thread alone touches the caller's
// wait flag, and every stop joins the worker before anything it uses goes.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace http {
class HttpTransfer;
struct HttpRequest;
}  // namespace http

// What a transfer's status says.
enum DownloadStatus : std::int32_t {
  kDownloadIdleOrFailed = -1,
  kDownloadRunning = 0,
  kDownloadFinished = 1
};

// The announced size stands for this many bytes when the server gives none;
// no answer may be longer.
inline constexpr std::int32_t kUnannouncedTotal = 100000000;
// The result variable that asks for a ZIP archive to be unpacked.
inline constexpr std::int32_t kUnpackZip = -2;
// fileName and outputPath are 2,560-byte fields with their terminator.
inline constexpr std::size_t kMaxTransferPathLength = 2559;
// How many numbered names the temporary file tries after its plain one.
inline constexpr int kTemporaryNameTries = 100;

// The bounds of a transfer. Tests make them small or short.
struct TransferLimits {
  // The most bytes an answer may have.
  std::int32_t bodyLimit = kUnannouncedTotal;
  // The most bytes the entries of a ZIP archive may unpack to, together.
  std::int64_t unpackedLimit = std::int64_t{20} * kUnannouncedTotal;
  // A server not reached in this time fails the transfer.
  std::int32_t connectSeconds = 30;
  // A server that sends nothing for this long, before or during its
  // answer, breaks the transfer off.
  std::int32_t stallSeconds = 60;
};

struct InternetTask {
  InternetTask();
  ~InternetTask();
  InternetTask(const InternetTask&) = delete;
  InternetTask& operator=(const InternetTask&) = delete;

  // Set by StartDownload, read by the worker, reset when the end is handled.
  std::uint8_t busy = 0;
  std::uint8_t post = 0;
  std::string fileName;
  std::string outputPath;
  std::uint8_t noFileOutput = 0;
  std::int32_t variableId = 0;
  std::string outputFullPath;
  std::string url;
  std::string gameFolder;
  std::string tempPath;
  std::string formData;
  std::uint8_t textMode = 0;
  std::int32_t startTime = 0;
  TransferLimits limits;

  // Written by the worker, read by the main thread each frame.
  std::atomic<std::int32_t> status{kDownloadIdleOrFailed};
  std::atomic<std::int32_t> received{-1};
  std::atomic<std::int32_t> total{-1};
  std::atomic<std::int32_t> rate{0};
  std::atomic<std::int32_t> elapsed{0};
  std::atomic<std::int32_t> secondsLeft{0};
  // Set by the worker as its last act.
  std::atomic<bool> workerEnded{false};
  // Set by the main thread: the worker ends soon, also while unpacking.
  std::atomic<bool> stopRequested{false};

  // The worker's outcome, read by the main thread once workerEnded is set.
  std::string messageLines[3];
  std::string downloadedText;

  // The caller's flag that is 1 while the transfer runs (main thread only).
  std::int32_t* statusInt = nullptr;

  // The copies read as system variables 43 to 48.
  std::int32_t visibleReceived = 0;
  std::int32_t visibleTotal = 0;
  std::int32_t visibleRate = 0;
  std::int32_t visibleElapsed = 0;
  std::int32_t visibleSecondsLeft = 0;
  std::int32_t visibleStatus = 0;

  std::unique_ptr<http::HttpTransfer> transfer;
  std::thread worker;
};

extern InternetTask g_InternetTask;
// The last answer's HTTP status code: -1 before each request (system
// variable 51). Written by the worker.
extern std::atomic<std::int32_t> g_LastHttpStatus;

// Starts a transfer of `url` (see the file comment). False when one still
// runs; true when it was started, or refused with its own report.
// `statusInt`, when given, is set to 1 now and to 0 when the transfer ends.
bool StartDownload(InternetTask& task, const std::string& url, const std::string& outputPath,
                   bool noFileOutput, std::int32_t variableId, std::int32_t* statusInt, bool post,
                   const std::string& formData, bool textMode);
// Per frame: publishes the progress, handles the worker's end.
void UpdateDownloadProgress(InternetTask& task);
// Stops a running transfer (its worker is aborted and joined) and leaves
// the task idle with the visible status -1. A worker that had ended before
// (or that the stop came too late for) is handled as a frame handles it,
// so a finished transfer keeps its result.
void StopDownload(InternetTask& task);
// g_InternetTask's stop: system variable 48 set to -1, a return to the
// title, the shutdown.
void StopDownload();
// Reports the lines when any is not empty, then resets the task: the
// temporary file is deleted, status, received and total become -1, the
// caller's flag 0. The worker must have ended (or never started).
void EndDownload(InternetTask& task, const std::string& line1 = {}, const std::string& line2 = {},
                 const std::string& line3 = {});
// An interpreter whose wait flag the task may name is going away or moving.
void ForgetDownloadWaitFlag(const std::int32_t* flag);
void MoveDownloadWaitFlag(const std::int32_t* from, std::int32_t* to);

// The transfer itself, on the worker thread (download_thread.cpp), with
// the request StartDownload built.
void DownloadThread(InternetTask& task, const http::HttpRequest& request);
