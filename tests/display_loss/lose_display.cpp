// A library the display-loss check preloads into the player (LD_PRELOAD):
// it counts the player's calls of one chosen function and, at the N-th,
// takes the display away, so that a run loses its display at the same
// point every time. Nothing but that check uses it.
//
// Told by the environment:
//   LOSE_DISPLAY_AT      the call counted: "present" (SDL_GL_SwapWindow and
//                        SDL_RenderPresent), "draw" (the OpenGL draws through
//                        libepoxy), "pump" (SDL_PumpEvents), "load" (a file
//                        opened whose path holds LOSE_DISPLAY_PATH), "movie"
//                        (a Theora frame decoded, on the movie's thread)
//   LOSE_DISPLAY_CALL    N, counted from 1
//   LOSE_DISPLAY_WHEN    "before" the N-th call (the call meets the loss) or
//                        "after" it returned (what the player does next meets it)
//   LOSE_DISPLAY_HOW     "kill": the X server (LOSE_DISPLAY_SERVER_PID) is
//                        killed and the loss waits until it is gone; "cut":
//                        every connection of the process to an X server is
//                        shut down
//   LOSE_DISPLAY_FOLDER  a folder whose files are listed, with a hash of
//                        each, into LOSE_DISPLAY_SNAPSHOT just before the
//                        loss and again when Xlib reports the failed
//                        connection (before the handler in force runs), so
//                        that the check can compare them afterwards: what
//                        the player wrote between the loss and its first
//                        call that found it is its ordinary work
//   LOSE_DISPLAY_MARK    a file written once the loss is done
//   LOSE_DISPLAY_AGAIN   a file that names the window-system call the player
//                        made after Xlib had reported the failed connection:
//                        once it knows, the player must not go back to the
//                        display (such a call can wait for ever on a lock
//                        the failed call still holds)
//   LOSE_DISPLAY_TRACE   a file that gets a line for every counted call
//                        (for choosing N by hand)
// Without LOSE_DISPLAY_AT every call passes straight through.

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/display_loss/file_listing.h"

namespace {

enum class Point { kNone, kPresent, kDraw, kPump, kLoad, kMovie };

struct Plan {
  Point point = Point::kNone;
  long call = 0;
  bool after = false;
  bool kill = false;
  pid_t server = 0;
  std::string path;
  std::string folder;
  std::string snapshot;
  std::string mark;
  std::string trace;
  std::string again;
};

const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

Point PointNamed(const std::string& name) {
  if (name == "present") return Point::kPresent;
  if (name == "draw") return Point::kDraw;
  if (name == "pump") return Point::kPump;
  if (name == "load") return Point::kLoad;
  if (name == "movie") return Point::kMovie;
  return Point::kNone;
}

// Never destroyed: the player's exit handlers may still call in after the
// static objects are gone.
const Plan& ThePlan() {
  static const Plan& plan = *[] {
    auto* made = new Plan;
    made->point = PointNamed(Variable("LOSE_DISPLAY_AT"));
    made->call = std::atol(Variable("LOSE_DISPLAY_CALL"));
    made->after = std::strcmp(Variable("LOSE_DISPLAY_WHEN"), "after") == 0;
    made->kill = std::strcmp(Variable("LOSE_DISPLAY_HOW"), "kill") == 0;
    made->server = static_cast<pid_t>(std::atol(Variable("LOSE_DISPLAY_SERVER_PID")));
    made->path = Variable("LOSE_DISPLAY_PATH");
    made->folder = Variable("LOSE_DISPLAY_FOLDER");
    made->snapshot = Variable("LOSE_DISPLAY_SNAPSHOT");
    made->mark = Variable("LOSE_DISPLAY_MARK");
    made->trace = Variable("LOSE_DISPLAY_TRACE");
    made->again = Variable("LOSE_DISPLAY_AGAIN");
    if (made->point != Point::kNone && made->call < 1) made->point = Point::kNone;
    return made;
  }();
  return plan;
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The C library's own open, for the files this library writes.
int PlainOpen(const char* path, int flags, mode_t mode = 0) {
  static const auto real = Next<int (*)(const char*, int, ...)>("open");
  return real(path, flags, mode);
}

void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// Set while this thread lists the game's files, whose opens are not the
// player's.
thread_local bool t_listing = false;

void WriteSnapshot(const Plan& plan) {
  if (plan.folder.empty() || plan.snapshot.empty()) return;
  t_listing = true;
  const std::string listing = FileListing(plan.folder);
  t_listing = false;
  const int fd = PlainOpen(plan.snapshot.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  WriteAll(fd, listing);
  close(fd);
}

bool IsXConnection(int fd) {
  sockaddr_un peer {};
  socklen_t length = sizeof peer;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sun_family != AF_UNIX) return false;
  // An abstract address begins with a zero byte; both kinds name the
  // server's socket file.
  const std::size_t pathBytes = length - offsetof(sockaddr_un, sun_path);
  const std::string address(peer.sun_path, std::min(pathBytes, sizeof peer.sun_path));
  return address.find(".X11-unix/X") != std::string::npos;
}

void CutXConnections() {
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return;
  std::vector<int> connections;
  while (const dirent* entry = readdir(dir)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd == dirfd(dir)) continue;
    if (IsXConnection(static_cast<int>(fd))) connections.push_back(static_cast<int>(fd));
  }
  closedir(dir);
  for (int fd : connections) shutdown(fd, SHUT_RDWR);
}

// The server's state letter from /proc, or 0 once it is reaped.
char ServerState(pid_t server) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(server));
  const int fd = PlainOpen(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[512] = {};
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return 0;
  const char* close = std::strrchr(text, ')');
  return close != nullptr && close[1] == ' ' ? close[2] : 0;
}

// Kills the server and waits (at most ten seconds) until it has died, which
// closes its ends of the connections.
void KillServer(pid_t server) {
  if (server <= 0) return;
  kill(server, SIGKILL);
  for (int waited = 0; waited < 10000; ++waited) {
    const char state = ServerState(server);
    if (state == 0 || state == 'Z' || state == 'X') return;
    const timespec pause{0, 1000000};
    nanosleep(&pause, nullptr);
  }
}

// Xlib's handler of a failed connection: from the loss on, ours is
// installed and runs the one the program (or Xlib's default) put in place
// after the listing. Xlib is found where it is loaded, which may be by a
// library's own dlopen, out of the global scope.
using IoErrorHandler = int (*)(void*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
std::atomic<IoErrorHandler> g_handlerInForce{nullptr};
IoErrorHandler g_xlibDefault = nullptr;

SetIoErrorHandler XlibsSetIoErrorHandler() {
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (xlib == nullptr) return nullptr;
  const auto set = reinterpret_cast<SetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
  dlclose(xlib);
  return set;
}

std::atomic<bool> g_lossFound{false};

int ListThenHandle(void* display) {
  g_lossFound = true;
  WriteSnapshot(ThePlan());
  return g_handlerInForce.load()(display);
}

void TakeIoErrorHandler() {
  const SetIoErrorHandler set = XlibsSetIoErrorHandler();
  if (set == nullptr || g_handlerInForce.load() != nullptr) return;
  const IoErrorHandler inForce = set(nullptr);
  g_xlibDefault = set(ListThenHandle);
  g_handlerInForce = inForce;
}

// Notes a window-system call made after the loss was found (the first one).
void NoteCallAfterLossFound(const char* what) {
  static std::atomic<bool> noted{false};
  const Plan& plan = ThePlan();
  if (!g_lossFound.load() || plan.again.empty() || noted.exchange(true)) return;
  const int fd = PlainOpen(plan.again.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  WriteAll(fd, std::string(what) + "\n");
  close(fd);
}

// The mark is written first: once the display is gone, another thread of
// the player may end the process at any moment.
void LoseDisplay(const Plan& plan, const char* what, long call) {
  TakeIoErrorHandler();
  WriteSnapshot(plan);
  const int fd = plan.mark.empty() ? -1 : PlainOpen(plan.mark.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) {
    char line[160];
    std::snprintf(line, sizeof line, "display %s %s call %ld of %s\n", plan.kill ? "killed" : "cut",
                  plan.after ? "after" : "before", call, what);
    WriteAll(fd, line);
    close(fd);
  }
  if (plan.kill) {
    KillServer(plan.server);
  } else {
    CutXConnections();
  }
}

std::atomic<long> g_calls{0};

void Trace(const Plan& plan, const char* what, long call) {
  if (plan.trace.empty()) return;
  const int fd = PlainOpen(plan.trace.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  WriteAll(fd, std::to_string(call) + " " + what + "\n");
  close(fd);
}

// Counts one call of the point `point` and loses the display when its turn
// has come, before or after the call as planned; `call` makes the call.
template <typename Call>
auto Counted(Point point, const char* what, Call call) {
  const Plan& plan = ThePlan();
  if (point == Point::kPresent || point == Point::kPump) NoteCallAfterLossFound(what);
  long number = 0;
  if (plan.point == point) {
    number = ++g_calls;
    Trace(plan, what, number);
  }
  const bool now = number != 0 && number == plan.call;
  if (now && !plan.after) LoseDisplay(plan, what, number);
  if constexpr (std::is_void_v<decltype(call())>) {
    call();
    if (now && plan.after) LoseDisplay(plan, what, number);
  } else {
    auto result = call();
    if (now && plan.after) LoseDisplay(plan, what, number);
    return result;
  }
}

bool CountsPath(const char* path) {
  const Plan& plan = ThePlan();
  return plan.point == Point::kLoad && !t_listing && path != nullptr && !plan.path.empty() &&
         std::strstr(path, plan.path.c_str()) != nullptr;
}

// The OpenGL draws reach libepoxy through its pointers, one per function,
// which start at a stub that looks the function up, stores it in the
// pointer and calls it. Each pointer is set to a counting draw of ours that
// calls the function the pointer held before; when that is still the stub,
// the pointer is given back for the call so that the stub can store the
// function, and taken again afterwards.
template <typename Function>
struct EpoxyDraw {
  Function* pointer = nullptr;
  Function held = nullptr;
  Function ours = nullptr;

  void Take(const char* name, Function counting) {
    pointer = reinterpret_cast<Function*>(dlsym(RTLD_DEFAULT, name));
    if (pointer == nullptr) return;
    held = *pointer;
    ours = counting;
    *pointer = counting;
  }

  template <typename... Args>
  void Call(Args... args) {
    *pointer = held;
    held(args...);
    held = *pointer;
    *pointer = ours;
  }
};

using DrawArraysFunction = void (*)(unsigned, int, int);
using DrawElementsBaseVertexFunction = void (*)(unsigned, int, unsigned, const void*, int);
EpoxyDraw<DrawArraysFunction> g_drawArrays;
EpoxyDraw<DrawElementsBaseVertexFunction> g_drawElementsBaseVertex;

void CountedDrawArrays(unsigned mode, int first, int count) {
  Counted(Point::kDraw, "glDrawArrays", [&] { g_drawArrays.Call(mode, first, count); });
}

void CountedDrawElementsBaseVertex(unsigned mode, int count, unsigned type, const void* indices, int base) {
  Counted(Point::kDraw, "glDrawElementsBaseVertex",
          [&] { g_drawElementsBaseVertex.Call(mode, count, type, indices, base); });
}

__attribute__((constructor)) void TakeEpoxyDraws() {
  if (ThePlan().point != Point::kDraw) return;
  g_drawArrays.Take("epoxy_glDrawArrays", CountedDrawArrays);
  g_drawElementsBaseVertex.Take("epoxy_glDrawElementsBaseVertex", CountedDrawElementsBaseVertex);
}

mode_t ModeOf(int flags, va_list arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

// An open of one of the game's data files counts as a load; any other open
// passes straight through.
template <typename Open>
int OpenCounted(const char* path, Open open) {
  if (!CountsPath(path)) return open();
  return Counted(Point::kLoad, path, open);
}

}  // namespace

extern "C" {

void* XSetIOErrorHandler(void* handler) {
  if (g_handlerInForce.load() == nullptr) {
    const SetIoErrorHandler set = XlibsSetIoErrorHandler();
    return set != nullptr ? reinterpret_cast<void*>(set(reinterpret_cast<IoErrorHandler>(handler))) : nullptr;
  }
  // Null puts Xlib's default back.
  const IoErrorHandler wanted = handler != nullptr ? reinterpret_cast<IoErrorHandler>(handler) : g_xlibDefault;
  return reinterpret_cast<void*>(g_handlerInForce.exchange(wanted));
}

void SDL_GL_SwapWindow(void* window) {
  static const auto real = Next<void (*)(void*)>("SDL_GL_SwapWindow");
  Counted(Point::kPresent, "SDL_GL_SwapWindow", [&] { real(window); });
}

void SDL_RenderPresent(void* renderer) {
  static const auto real = Next<void (*)(void*)>("SDL_RenderPresent");
  Counted(Point::kPresent, "SDL_RenderPresent", [&] { real(renderer); });
}

int SDL_GL_MakeCurrent(void* window, void* context) {
  static const auto real = Next<int (*)(void*, void*)>("SDL_GL_MakeCurrent");
  NoteCallAfterLossFound("SDL_GL_MakeCurrent");
  return real(window, context);
}

void SDL_GL_DeleteContext(void* context) {
  static const auto real = Next<void (*)(void*)>("SDL_GL_DeleteContext");
  NoteCallAfterLossFound("SDL_GL_DeleteContext");
  real(context);
}

void SDL_DestroyRenderer(void* renderer) {
  static const auto real = Next<void (*)(void*)>("SDL_DestroyRenderer");
  NoteCallAfterLossFound("SDL_DestroyRenderer");
  real(renderer);
}

void SDL_DestroyWindow(void* window) {
  static const auto real = Next<void (*)(void*)>("SDL_DestroyWindow");
  NoteCallAfterLossFound("SDL_DestroyWindow");
  real(window);
}

void SDL_PumpEvents() {
  static const auto real = Next<void (*)()>("SDL_PumpEvents");
  Counted(Point::kPump, "SDL_PumpEvents", [&] { real(); });
}

int theora_decode_YUVout(void* state, void* frame) {
  static const auto real = Next<int (*)(void*, void*)>("theora_decode_YUVout");
  return Counted(Point::kMovie, "theora_decode_YUVout", [&] { return real(state, frame); });
}

int open(const char* path, int flags, ...) {
  static const auto real = Next<int (*)(const char*, int, ...)>("open");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return OpenCounted(path, [&] { return real(path, flags, mode); });
}

int open64(const char* path, int flags, ...) {
  static const auto real = Next<int (*)(const char*, int, ...)>("open64");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return OpenCounted(path, [&] { return real(path, flags, mode); });
}

int openat(int folder, const char* path, int flags, ...) {
  static const auto real = Next<int (*)(int, const char*, int, ...)>("openat");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return OpenCounted(path, [&] { return real(folder, path, flags, mode); });
}

}  // extern "C"
