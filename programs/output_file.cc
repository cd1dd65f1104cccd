// SPDX-License-Identifier: MIT
// The -out file's temporary replacement (see output_file.h).
#include "programs/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace lex {
namespace {

constexpr long kProcFileSystem = 0x9fa0;  // statfs's f_type of /proc
constexpr int kLongestLinkChain = 40;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::string g_target;     // the file that the temporary one replaces
std::string g_temporary;  // the file written instead
// The temporary file while it is to be removed on exit or on a signal.
const char* volatile g_remove = nullptr;

void remove_temporary() {
  const char* path = g_remove;
  if (path != nullptr) unlink(path);
}

void on_signal(int signal_number) {
  remove_temporary();
  // The signal is blocked while this runs: it ends the process with the
  // default action as soon as the handler returns.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// Removes the temporary file on exit and on the signals, but leaves a
// signal ignored that the program was started with ignored (nohup).
void remove_on_exit_and_signals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(remove_temporary);
  for (int signal_number : kSignals) {
    struct sigaction old;
    if (sigaction(signal_number, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action = {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (int other : kSignals) sigaddset(&action.sa_mask, other);
    sigaction(signal_number, &action, nullptr);
  }
}

// Holds SIGINT, SIGTERM and SIGHUP back for its lifetime, so that the
// temporary file and its record change together.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal_number : kSignals) sigaddset(&signals, signal_number);
    sigprocmask(SIG_BLOCK, &signals, &old_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file that `name` leads to through its symbolic links, or "" when
// renaming there would not replace what the name shows: a link through
// /proc (/dev/stdout, /dev/fd/1), or a name that cannot be followed.
std::string link_target(const char* name) {
  std::string path = name;
  for (int hop = 0; hop < kLongestLinkChain; ++hop) {
    struct statfs system;
    if (statfs(directory_of(path).c_str(), &system) != 0 || system.f_type == kProcFileSystem)
      return "";
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return "";
    if (!S_ISLNK(info.st_mode)) return path;
    char link[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), link, sizeof link);
    if (length <= 0 || static_cast<size_t>(length) == sizeof link) return "";
    const std::string next(link, static_cast<size_t>(length));
    path = next[0] == '/' ? next : directory_of(path) + "/" + next;
  }
  return "";
}

// A temporary file beside the target of `name` with the target's owner and
// permission bits, or -1 where the target is to be written in place.
int make_temporary(const char* name, const struct stat& target, const char* program) {
  const std::string path = link_target(name);
  struct stat named;
  if (path.empty() || stat(path.c_str(), &named) != 0 || named.st_dev != target.st_dev ||
      named.st_ino != target.st_ino)
    return -1;
  remove_on_exit_and_signals();
  int fd;
  {
    SignalsHeld held;
    g_target = path;
    g_temporary = directory_of(path) + "/." + program + "-XXXXXX";
    fd = mkostemp(g_temporary.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    g_remove = g_temporary.c_str();
  }
  struct stat made;
  const bool owner_kept =
      fstat(fd, &made) == 0 && ((made.st_uid == target.st_uid && made.st_gid == target.st_gid) ||
                                fchown(fd, target.st_uid, target.st_gid) == 0);
  if (owner_kept && fchmod(fd, target.st_mode & 07777) == 0) return fd;
  close(fd);
  SignalsHeld held;
  remove_temporary();
  g_remove = nullptr;
  return -1;
}

}  // namespace

std::FILE* open_output_file(const char* name, int fd, const char* program) {
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1) {
    const int temporary = make_temporary(name, info, program);
    if (temporary >= 0) {
      close(fd);
      return fdopen(temporary, "wb");
    }
  }
  // In place: the file is emptied (a device or FIFO cannot be: EINVAL).
  if (ftruncate(fd, 0) != 0 && errno != EINVAL) return nullptr;
  return fdopen(fd, "wb");
}

bool commit_output_file() {
  if (g_remove == nullptr) return true;
  SignalsHeld held;
  if (rename(g_temporary.c_str(), g_target.c_str()) != 0) return false;
  g_remove = nullptr;
  return true;
}

}  // namespace lex
