// The transfer on the worker thread. It writes only the task's progress and
// outcome fields and files below the game folder; the main thread handles
// the end once workerEnded is set.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/internet/internet_task.h"
#include "game/shell/internet/zip_extract.h"
#include "game/shell/text/internet_text.h"
#include "library/core/system/RzClock.h"
#include "platform/http/http_transfer.h"
#include "platform/win32/files/files.h"
#include "platform/win32/files/path.h"

namespace {

constexpr std::size_t kChunkSize = 4096;

// The temporary file, closed whatever way the transfer ends.
class TemporaryFile {
 public:
  ~TemporaryFile() { Close(); }
  // Tries the plain name first and then the name with 1, 2 and so on added, such as "a.zip_tmp"
  // and "a.zip_tmp1". tempPath changes only on success, so it names the file that was really
  // opened and is the one to delete later.
  bool Create(InternetTask& task) {
    const std::string base = task.tempPath;
    for (int attempt = 0; attempt <= kTemporaryNameTries; ++attempt) {
      const std::string path = attempt == 0 ? base : base + std::to_string(attempt);
      // CREATE_ALWAYS empties a leftover file of the same name. The share mode 0 keeps the file
      // from being opened a second time until Close.
      handle_ = win32::CreateFileA(path.c_str(), win32::GENERIC_WRITE, 0, nullptr, win32::CREATE_ALWAYS,
                                   win32::FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle_ != win32::INVALID_HANDLE_VALUE) {
        task.tempPath = path;
        return true;
      }
    }
    return false;
  }
  // Succeeds only when every byte was taken and flushed, so a full disk counts as a failure.
  bool Write(const std::string& bytes) {
    win32::DWORD written = 0;
    return win32::WriteFile(handle_, bytes.data(), static_cast<win32::DWORD>(bytes.size()), &written,
                            nullptr) &&
           written == bytes.size() && win32::FlushFileBuffers(handle_);
  }
  // May be called repeatedly: the handle is reset, so the destructor does nothing after an
  // explicit Close.
  void Close() {
    if (handle_ != win32::INVALID_HANDLE_VALUE) win32::CloseHandle(handle_);
    handle_ = win32::INVALID_HANDLE_VALUE;
  }

 private:
  win32::HANDLE handle_ = win32::INVALID_HANDLE_VALUE;
};

// Lines that are not given become empty. With all three empty the main thread's EndDownload
// reports nothing, which is how a failure ends quietly.
void Fail(InternetTask& task, std::string line1 = {}, std::string line2 = {}, std::string line3 = {}) {
  task.messageLines[0] = std::move(line1);
  task.messageLines[1] = std::move(line2);
  task.messageLines[2] = std::move(line3);
  task.status.store(kDownloadIdleOrFailed);
}

std::string FailedLine(const InternetTask& task) {
  return FormatText(LookupMessage("ファイル %s のダウンロードに失敗しました"), task.fileName.c_str());
}

void FailBrokenOff(InternetTask& task) {
  Fail(task, FormatText(LookupMessage("ファイル %s のダウンロードが途中中断されてしまいました"),
                        task.fileName.c_str()));
}

// A request that got no answer: a timeout is a broken-off transfer, a
// server refused for the user's safety gets a report, and other failures
// to connect end quietly.
void FailUnanswered(InternetTask& task, const http::HttpTransfer& transfer) {
  switch (transfer.Failure()) {
    case http::FailureKind::kTimedOut:
      FailBrokenOff(task);
      break;
    case http::FailureKind::kCertificateRefused:
      Fail(task, FailedLine(task), "[Download] The server's certificate could not be verified",
           transfer.ErrorText());
      break;
    case http::FailureKind::kInsecureRedirect:
      Fail(task, FailedLine(task), "[Download] A secure (https) address redirected to one that is not",
           transfer.ErrorText());
      break;
    default:
      Fail(task);
      break;
  }
}

// Example: 300000 bytes after 4 seconds give a rate of 75000, and with a total of 1000000 there
// are 700000 / 75000 = 9 seconds left. An elapsed time or rate of 0 is replaced by 1 to avoid
// dividing by zero. Without a known total secondsLeft keeps its old value.
void UpdateRates(InternetTask& task, std::int64_t received, std::int64_t total, bool totalKnown) {
  task.received.store(static_cast<std::int32_t>(received));
  const std::int32_t elapsed = (RuZiv::Clock_GetMilliseconds() - task.startTime) / 1000;
  task.elapsed.store(elapsed);
  const std::int64_t rate = received / (elapsed > 0 ? elapsed : 1);
  task.rate.store(static_cast<std::int32_t>(rate));
  if (totalKnown)
    task.secondsLeft.store(static_cast<std::int32_t>((total - received) / (rate > 0 ? rate : 1)));
}

// Receives the whole body into `body`; false (with the lines set) when the
// transfer broke off or the body is longer than it may be.
bool ReceiveBody(InternetTask& task, http::HttpTransfer& transfer, std::string& body) {
  const std::optional<std::uint64_t> announced = transfer.ContentLength();
  const std::int64_t limit = task.limits.bodyLimit;
  // Refused before anything is read, which also keeps the length stored in task.total within the
  // limit.
  if (announced && *announced > static_cast<std::uint64_t>(limit)) {
    Fail(task, FailedLine(task),
         FormatText("[Download] The answer is larger than %d bytes", task.limits.bodyLimit));
    return false;
  }
  const std::int64_t total = announced ? static_cast<std::int64_t>(*announced) : kUnannouncedTotal;
  // An announced body may not outgrow its own announcement; an unannounced one may grow up to the
  // limit.
  const std::int64_t allowed = announced ? total : limit;
  task.total.store(static_cast<std::int32_t>(total));
  task.received.store(0);
  char chunk[kChunkSize];
  for (;;) {
    const std::int64_t count = transfer.Read(chunk, sizeof chunk);
    if (count < 0) {
      FailBrokenOff(task);
      return false;
    }
    if (count == 0) return true;
    // Checked before appending, so the body in memory never passes the allowed size.
    if (static_cast<std::int64_t>(body.size()) + count > allowed) {
      Fail(task, FailedLine(task),
           FormatText("[Download] The answer is larger than %d bytes", static_cast<int>(allowed)));
      return false;
    }
    body.append(chunk, static_cast<std::size_t>(count));
    UpdateRates(task, static_cast<std::int64_t>(body.size()), total, announced.has_value());
    task.status.store(kDownloadRunning);
  }
}

// Puts the received file in place: unpacked, dropped, or copied over the
// destination. False with the lines set when that fails.
bool PlaceResult(InternetTask& task) {
  std::string destination = task.outputFullPath;
  // An output path that ends with a separator names a folder, so the file keeps its name from the
  // URL.
  if (win32::EndsWithSeparator(destination)) destination += "/" + task.fileName;
  if (task.variableId == kUnpackZip) {
    // Receives the stop flag because aborting the HTTP transfer has no effect on unpacking;
    // StopDownload joins this thread and would otherwise wait for the whole archive.
    const ZipExtraction extraction = ExtractZipToFolder(task.tempPath, task.outputFullPath + "\\",
                                                        {task.limits.unpackedLimit, &task.stopRequested});
    // Deleted before the outcome is looked at, so the temporary file goes whether unpacking
    // succeeded, failed or was stopped.
    win32::DeleteFileA(task.tempPath.c_str());
    if (extraction.stopped) {
      Fail(task);
      return false;
    }
    if (!extraction.ok) {
      Fail(task, FormatText("[Download] Could not unpack the ZIP file %s", task.fileName.c_str()),
           extraction.entry, extraction.reason);
      return false;
    }
    return true;
  }
  // Transfer wrote nothing into the temporary file in this case, so just the empty file has to go.
  if (task.noFileOutput != 0) {
    win32::DeleteFileA(task.tempPath.c_str());
    return true;
  }
  // The 0 lets the copy replace an existing file. A read-only destination still makes it fail,
  // which is what the message asks the player to check.
  const bool copied = win32::CopyFileA(task.tempPath.c_str(), destination.c_str(), 0) != 0;
  win32::DeleteFileA(task.tempPath.c_str());
  if (!copied) {
    Fail(task,
         "[ダウンロード] "
         "ファイルがダウンロードできませんでした。以下のファイルが読み取り専用になっていないかご確認下さい。",
         destination);
    return false;
  }
  return true;
}

// Each early return has called Fail or a function that does. The temporary file may remain then;
// EndDownload deletes it by tempPath on the main thread once this thread has been joined.
void Transfer(InternetTask& task, const http::HttpRequest& request) {
  TemporaryFile file;
  // Created before the request is sent, so a folder that cannot be written to fails without any
  // network traffic.
  if (!file.Create(task)) {
    Fail(task, LookupMessage("ネット接続エラー：一時ファイルが作成できませんでした"), task.tempPath,
         LookupMessage("アクセス制限などの設定をご確認ください"));
    return;
  }
  if (!IsWebAddress(task.url)) {
    Fail(task);
    return;
  }
  // -1 stands until an answer arrives, so the status of an earlier request is not taken for this
  // one's.
  g_LastHttpStatus.store(-1);
  http::HttpTransfer& transfer = *task.transfer;
  if (!transfer.Send(request)) {
    FailUnanswered(task, transfer);
    return;
  }
  g_LastHttpStatus.store(static_cast<std::int32_t>(transfer.StatusCode()));
  if (transfer.StatusCode() != 200) {
    Fail(task);
    return;
  }
  std::string body;
  if (!ReceiveBody(task, transfer, body)) return;
  // Converted before both uses, so the variable and the file get the same text. The file's size
  // can therefore differ from the received count.
  if (task.textMode != 0) body = Utf8ToAnsi(body);
  // Text for a string variable ends at the first zero byte; without one, find returns npos and the
  // whole body is taken. It is only stored here, and UpdateDownloadProgress sets the variable.
  if (task.variableId >= 1) task.downloadedText = body.substr(0, body.find('\0'));
  if (task.noFileOutput == 0 && !file.Write(body)) {
    file.Close();
    Fail(task, LookupMessage("ネット接続エラー：一時ファイルが作成できませんでした"), task.tempPath,
         LookupMessage("アクセス制限などの設定をご確認ください"));
    return;
  }
  // PlaceResult opens the file again by name, which the unshared write handle would block.
  file.Close();
  if (!PlaceResult(task)) return;
  // Set only after the result is in place, because StopDownload takes this status as proof that
  // there is a result to keep.
  task.status.store(kDownloadFinished);
}

}  // namespace

// `request` is held by the thread's own lambda in StartDownload and so outlives the call.
// workerEnded is stored last: once it is seen, no task field is written from here any more.
void DownloadThread(InternetTask& task, const http::HttpRequest& request) {
  Transfer(task, request);
  task.workerEnded.store(true);
}
