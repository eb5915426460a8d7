/*
 * Runs one download at a time from the main thread's side. StartDownload checks the paths, fills
 * the task and starts the worker thread, which reports back through atomic fields.
 * UpdateDownloadProgress has to be called regularly: it copies those fields for display and, once
 * workerEnded is set, joins the worker and finishes the task. Failures and stopped transfers end
 * in EndDownload, which resets the task for the next start. While a download runs, the caller's
 * status integer is 1, and it returns to 0 at the end.
 */
#include "game/shell/internet/internet_task.h"

#include <cstddef>

#include "game/shell/state/data_hooks.h"
#include "game/messages/format_text.h"
#include "game/messages/message_lookup.h"
#include "game/shell/errors/error_report.h"
#include "game/shell/errors/event_position.h"
#include "game/shell/internet/transfer_request.h"
#include "game/shell/internet/zip_extract.h"
#include "game/shell/state/startup_globals.h"
#include "library/core/system/RzClock.h"
#include "platform/http/http_transfer.h"
#include "platform/win32/files/files.h"
#include "platform/win32/files/path.h"

InternetTask g_InternetTask;
std::atomic<std::int32_t> g_LastHttpStatus{-1};

namespace {

std::string WithoutDoubleSlashes(std::string path) {
  // Searches again from the same position after each erase, so longer runs shrink too: "a///b"
  // becomes "a//b" and then "a/b".
  for (std::size_t at = path.find("//"); at != std::string::npos; at = path.find("//", at)) path.erase(at, 1);
  return path;
}

// The URL's file name: what follows its last "/", "index.htm" when it ends
// with one; none without a "/".
bool TakeFileName(const std::string& url, std::string& fileName) {
  const std::size_t slash = url.rfind('/');
  if (slash == std::string::npos) return false;
  fileName = slash + 1 == url.size() ? "index.htm" : url.substr(slash + 1);
  return true;
}

// Creates the folders of the output path below the game folder (not its
// last part, the file's own name).
void CreateOutputFolders(const std::string& gameFolder, const std::string& outputPath) {
  std::string folder = gameFolder;
  std::string part;
  for (std::size_t i = 0; i < outputPath.size(); ++i) {
    const char c = outputPath[i] == '\\' ? '/' : outputPath[i];
    // The second byte of a CP932 character can have the value of a backslash. Copying both bytes
    // together keeps it from being taken for a separator; i++ skips the second one.
    if (win32::IsCp932LeadByte(static_cast<unsigned char>(c)) && i + 1 < outputPath.size()) {
      part.append(outputPath, i++, 2);
    } else if (c == '/') {
      // CreateDirectoryA makes one level at a time, so the path grows step by step:
      // "data/img/a.png" creates "data/" and then "data/img/", and "a.png" is left unused in
      // `part`. The result is ignored, since the folder may already exist.
      folder = WithoutDoubleSlashes(folder + part + "/");
      win32::CreateDirectoryA(folder.c_str(), nullptr);
      part.clear();
    } else {
      part += c;
    }
  }
}

void SetStatusInt(InternetTask& task, std::int32_t value) {
  if (task.statusInt != nullptr) *task.statusInt = value;
}

}  // namespace

InternetTask::InternetTask() = default;

// Destroying a std::thread that is still joinable ends the program, so the worker is stopped and
// joined first. The flag stops unpacking and Abort the network transfer.
InternetTask::~InternetTask() {
  if (worker.joinable()) {
    stopRequested.store(true);
    if (transfer) transfer->Abort();
    worker.join();
  }
}

// Returns false only when a download is already running, and the task is untouched then. Refused
// paths and names return true: the call was handled, and EndDownload has already set the status
// integer back to 0.
bool StartDownload(InternetTask& task, const std::string& url, const std::string& outputPath,
                   bool noFileOutput, std::int32_t variableId, std::int32_t* statusInt, bool post,
                   const std::string& formData, bool textMode) {
  if (task.busy != 0) return false;
  task.busy = 1;
  task.statusInt = statusInt;
  SetStatusInt(task, 1);
  task.noFileOutput = noFileOutput ? 1 : 0;
  task.url = url;
  task.post = post ? 1 : 0;
  task.formData = formData;
  task.textMode = textMode ? 1 : 0;
  // The query is dropped for finding the file name only, as it may contain "/" itself; the request
  // still uses the full URL.
  const std::string plainUrl = url.substr(0, url.find('?'));
  // Refuses drive letters and parent folders, which could lead out of the game folder. Outside
  // test play this ends without a message.
  if (outputPath.find(':') != std::string::npos || outputPath.find("..") != std::string::npos ||
      outputPath.size() > kMaxTransferPathLength) {
    if (g_TestPlay != 0) {
      EndDownload(
          task, LookupMessage("[ダウンロード] ﾃｽﾄ専用ｴﾗｰ:絶対ｱﾄﾞﾚｽ指定か上位ﾌｫﾙﾀﾞ指定(..)が行われています。"),
          LookupMessage("ゲームフォルダ外部にはファイル出力できません。"), GetEventPositionText());
    } else {
      EndDownload(task);
    }
    return true;
  }
  std::string fileName;
  if (!TakeFileName(plainUrl, fileName)) {
    EndDownload(task, LookupMessage("URLにファイル名が指定されていません"),
                FormatText("URL : %s", url.c_str()));
    return true;
  }
  // The name comes from the server's side: it must stay a plain name in the
  // game folder, where the temporary file is made from it.
  if (!IsNameInsideFolder(fileName) || fileName.find('\\') != std::string::npos ||
      fileName.size() > kMaxTransferPathLength) {
    EndDownload(task, "[Download] The file name in the URL cannot be used",
                FormatText("URL : %s", url.c_str()));
    return true;
  }
  task.fileName = fileName;
  task.outputPath = outputPath;
  task.gameFolder = g_GameFolder;
  CreateOutputFolders(task.gameFolder, outputPath);
  task.outputFullPath = WithoutDoubleSlashes(task.gameFolder + outputPath);
  task.variableId = variableId;
  task.startTime = RuZiv::Clock_GetMilliseconds();
  task.rate.store(0);
  // Built from the URL's name in the game folder, not in the output folder; the worker may add a
  // number when this name cannot be opened.
  task.tempPath = task.gameFolder + fileName + "_tmp";
  task.status.store(kDownloadRunning);
  for (std::string& line : task.messageLines) line.clear();
  task.downloadedText.clear();
  // Both flags must be cleared before the thread starts, or an earlier download's values would end
  // or stop this one at once.
  task.workerEnded.store(false);
  task.stopRequested.store(false);
  task.transfer = std::make_unique<http::HttpTransfer>();
  // The request is built here, on the calling thread, and moves into the lambda, so the worker has
  // its own copy. The task fields it is made from must all be set by now.
  task.worker = std::thread([&task, request = MakeTransferRequest(task)] { DownloadThread(task, request); });
  return true;
}

void UpdateDownloadProgress(InternetTask& task) {
  task.visibleReceived = task.received.load();
  const std::int32_t total = task.total.load();
  // Shows an unannounced length as -1 instead of the internal marker.
  task.visibleTotal = total == kUnannouncedTotal ? -1 : total;
  task.visibleRate = task.rate.load();
  task.visibleElapsed = task.elapsed.load();
  task.visibleSecondsLeft = task.secondsLeft.load();
  task.visibleStatus = task.status.load();
  if (task.busy == 0 || !task.workerEnded.load()) return;
  // The join makes the worker's plain fields, such as messageLines and downloadedText, ready to be
  // read here without a lock.
  if (task.worker.joinable()) task.worker.join();
  task.transfer.reset();
  if (task.status.load() == kDownloadIdleOrFailed) {
    EndDownload(task, task.messageLines[0], task.messageLines[1], task.messageLines[2]);
    return;
  }
  // The variable is set here and not by the worker, so the game's data changes only on the thread
  // that calls this.
  if (task.variableId >= 1) g_DataHooks.setStringVariable(task.variableId, task.downloadedText);
  task.busy = 0;
  task.tempPath.clear();
  SetStatusInt(task, 0);
  task.statusInt = nullptr;
}

// Must not run while the worker is still active: it destroys the transfer and reads tempPath, both
// of which the worker uses.
void EndDownload(InternetTask& task, const std::string& line1, const std::string& line2,
                 const std::string& line3) {
  if (!line1.empty() || !line2.empty() || !line3.empty()) ReportError(line1, line2, line3);
  task.transfer.reset();
  if (!task.tempPath.empty()) win32::DeleteFileA(task.tempPath.c_str());
  task.tempPath.clear();
  task.status.store(kDownloadIdleOrFailed);
  task.received.store(-1);
  task.total.store(-1);
  task.busy = 0;
  // The 0 is written before the pointer is dropped, so whoever waits on the integer is released.
  SetStatusInt(task, 0);
  task.statusInt = nullptr;
}

void StopDownload(InternetTask& task) {
  if (!task.worker.joinable()) return;
  // Noted before the stop request, to tell a worker that ended by itself from one that was broken
  // off.
  const bool endedBefore = task.workerEnded.load();
  if (!endedBefore) {
    task.stopRequested.store(true);
    task.transfer->Abort();
    task.worker.join();
  }
  if (endedBefore || task.status.load() == kDownloadFinished) {
    // The worker was done before the stop could break anything off: its
    // end is handled as a frame handles it, so a finished transfer keeps
    // its result (and a failed one is reported).
    UpdateDownloadProgress(task);
    return;
  }
  // Called without lines, so messages the worker left when it was broken off are dropped and the
  // stop goes unreported.
  EndDownload(task);
  // EndDownload changes the shared status but not the visible copy, which would otherwise show a
  // running download until the next update.
  task.visibleStatus = kDownloadIdleOrFailed;
}

void StopDownload() { StopDownload(g_InternetTask); }

// To be called before the integer goes away, since the end of the download writes 0 through this
// pointer. The download itself goes on; any other pointer is ignored.
void ForgetDownloadWaitFlag(const std::int32_t* flag) {
  if (flag != nullptr && g_InternetTask.statusInt == flag) g_InternetTask.statusInt = nullptr;
}

// Keeps the wait working when the integer changes its address: the final 0 then goes to `to`. The
// current value is not copied.
void MoveDownloadWaitFlag(const std::int32_t* from, std::int32_t* to) {
  if (from != nullptr && g_InternetTask.statusInt == from) g_InternetTask.statusInt = to;
}
