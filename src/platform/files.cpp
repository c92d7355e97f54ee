#include "platform/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/error.h"
#include "platform/utf8_path.h"

#ifdef _WIN32
#include "platform/win32_text.h"
// after windows.h, which it needs
#include <sddl.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif

namespace korvelin::platform {
namespace {

namespace fs = std::filesystem;

constexpr ErrorKind kOsError = ErrorKind::os_error;

[[noreturn]] void os_fail(const fs::path& path, const std::string& what, int err) {
  throw Error(kOsError, what + " " + utf8_of(path) + ": " + std::generic_category().message(err));
}

#ifdef _WIN32
[[noreturn]] void win32_fail(const fs::path& path, const std::string& what, DWORD code) {
  throw Error(kOsError, what + " " + utf8_of(path) + ": " + win32::error_message(code));
}
#endif

#ifdef _WIN32
// Windows has no mode bits: a file that only its owner may read gets an
// access list of its own that names the current user alone and inherits
// nothing from the folder. Other modes keep the folder's rules.
class OwnerOnlyAccess {
 public:
  explicit OwnerOnlyAccess(fs::perms mode) {
    using p = fs::perms;
    if ((mode & (p::group_all | p::others_all)) != p::none)
      return;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
      return;
    alignas(TOKEN_USER) unsigned char buffer[256];
    DWORD size = 0;
    const bool have_user = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) != 0;
    CloseHandle(token);
    wchar_t* sid = nullptr;
    if (!have_user ||
        !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid))
      return;
    // P: protected, so nothing is inherited; FA: full access, for the user alone.
    const std::wstring sddl = std::wstring(L"D:P(A;;FA;;;") + sid + L")";
    LocalFree(sid);
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                             &descriptor_, nullptr)) {
      attributes_.nLength = sizeof attributes_;
      attributes_.lpSecurityDescriptor = descriptor_;
      attributes_.bInheritHandle = FALSE;
    }
  }
  ~OwnerOnlyAccess() {
    if (descriptor_ != nullptr)
      LocalFree(descriptor_);
  }
  OwnerOnlyAccess(const OwnerOnlyAccess&) = delete;
  OwnerOnlyAccess& operator=(const OwnerOnlyAccess&) = delete;
  // nullptr for the folder's rules.
  SECURITY_ATTRIBUTES* get() { return descriptor_ != nullptr ? &attributes_ : nullptr; }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
  SECURITY_ATTRIBUTES attributes_{};
};
#endif

// Tries the next name when one is taken; more than a few in a row means
// something else is wrong (a folder full of leftovers, a broken random source).
constexpr int kNameAttempts = 16;

}  // namespace

namespace {

// FNV-1a over the target's file name: the same name gives the same prefix
// in every process. Windows folders ignore the case of ASCII letters, so the
// name is folded there first.
std::uint64_t name_hash(const fs::path& target) {
  std::uint64_t h = 1469598103934665603ULL;
  const fs::path::string_type name = target.filename().native();
  for (auto c : name) {
#ifdef _WIN32
    if (c >= L'A' && c <= L'Z')
      c = static_cast<wchar_t>(c - L'A' + L'a');
#endif
    h ^= static_cast<std::uint64_t>(c);
    h *= 1099511628211ULL;
  }
  return h;
}

std::string hex16(std::uint64_t value) {
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(value));
  return digits;
}

}  // namespace

std::string temporary_prefix(const fs::path& target) {
  return ".korvelin-" + hex16(name_hash(target)) + "-";
}

fs::path lock_path_beside(const fs::path& target) {
  return target.parent_path() / fs::path(".korvelin-" + hex16(name_hash(target)) + ".lock");
}

fs::path temporary_path_beside(const fs::path& target) {
  // A fresh source per call needs no lock between threads; the counter keeps
  // the draws of one process apart where the random source is weak.
  static std::atomic<std::uint64_t> counter{0};
  std::random_device random;
  const std::uint64_t drawn = (std::uint64_t{random()} << 32) ^ std::uint64_t{random()};
  const std::uint64_t value = drawn ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  return target.parent_path() / fs::path(temporary_prefix(target) + hex16(value) + ".tmp");
}

std::vector<fs::path> temporaries_of(const fs::path& target) {
  std::vector<fs::path> found;
  const std::string prefix = temporary_prefix(target);
  fs::path folder = target.parent_path();
  if (folder.empty())
    folder = ".";
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with(prefix) && (name.ends_with(".tmp") || name.ends_with(".tmp.old")))
      found.push_back(target.parent_path() / it->path().filename());
  }
  std::sort(found.begin(), found.end());
  return found;
}

StagedFile::StagedFile(fs::path target, fs::perms mode) : target_(std::move(target)) {
#ifdef _WIN32
  // The rename into place keeps the temporary file's access list.
  OwnerOnlyAccess access(mode);
  for (int attempt = 1;; ++attempt) {
    temp_ = temporary_path_beside(target_);
    const HANDLE h = CreateFileW(temp_.c_str(), GENERIC_WRITE, 0, access.get(), CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      break;
    }
    const DWORD code = GetLastError();
    if ((code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) || attempt >= kNameAttempts) {
      win32_fail(target_, "cannot create", code);
    }
  }
#else
  for (int attempt = 1;; ++attempt) {
    temp_ = temporary_path_beside(target_);
    const int fd =
        ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd >= 0) {
      ::close(fd);
      break;
    }
    if (errno != EEXIST || attempt >= kNameAttempts) {
      os_fail(target_, "cannot create", errno);
    }
  }
#endif
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : target_(std::move(other.target_)), temp_(std::move(other.temp_)), pending_(other.pending_) {
  other.pending_ = false;
}

StagedFile::~StagedFile() {
  if (pending_) {
    std::error_code ec;
    fs::remove(temp_, ec);
  }
}

void StagedFile::write(std::string_view bytes) {
#ifdef _WIN32
  const HANDLE h = CreateFileW(temp_.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    win32_fail(target_, "cannot open", GetLastError());
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(h, bytes.data() + done, chunk, &written, nullptr)) {
      const DWORD code = GetLastError();
      CloseHandle(h);
      win32_fail(target_, "cannot write", code);
    }
    done += written;
  }
  // On disk before the rename, as below.
  if (!FlushFileBuffers(h)) {
    const DWORD code = GetLastError();
    CloseHandle(h);
    win32_fail(target_, "cannot flush", code);
  }
  if (!CloseHandle(h)) {
    win32_fail(target_, "cannot close", GetLastError());
  }
#else
  const int fd = ::open(temp_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) {
    os_fail(target_, "cannot open", errno);
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      const int err = errno;
      ::close(fd);
      os_fail(target_, "cannot write", err);
    }
    done += static_cast<std::size_t>(n);
  }
  // On disk before the rename, so a crash cannot leave an empty file under
  // the final name.
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    os_fail(target_, "cannot flush", err);
  }
  if (::close(fd) != 0) {
    os_fail(target_, "cannot close", errno);
  }
#endif
}

void StagedFile::commit() {
  if (!pending_) {
    throw Error(kOsError, "staged file " + utf8_of(temp_) + " was already put in place");
  }
#ifdef _WIN32
  // Replacing an existing file is what rename must do here; say so explicitly.
  if (!MoveFileExW(temp_.c_str(), target_.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    win32_fail(target_, "cannot replace", GetLastError());
  }
#else
  std::error_code ec;
  fs::rename(temp_, target_, ec);
  if (ec) {
    throw Error(kOsError, "cannot replace " + utf8_of(target_) + ": " + ec.message());
  }
#endif
  pending_ = false;
}

void write_file_atomically(const fs::path& path, std::string_view bytes, fs::perms mode) {
  StagedFile staged(path, mode);
  staged.write(bytes);
  staged.commit();
}

std::optional<FileLock> FileLock::acquire(const fs::path& lock_file,
                                          std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  const auto wait_or_give_up = [&deadline] {
    if (std::chrono::steady_clock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return true;
  };
#ifdef _WIN32
  while (true) {
    // Opened without sharing, the file is this process's alone until the
    // handle closes, which the system does for a killed process too; it is
    // deleted then.
    const HANDLE h =
        CreateFileW(lock_file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE)
      return FileLock(lock_file, reinterpret_cast<std::intptr_t>(h));
    const DWORD code = GetLastError();
    // Held by another (a sharing violation), or just released and not yet
    // deleted (access denied while the delete is pending).
    const bool busy = code == ERROR_SHARING_VIOLATION || code == ERROR_ACCESS_DENIED ||
                      code == ERROR_LOCK_VIOLATION;
    if (code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT) {
      // A read-only folder is told from a pending delete by whether the
      // file is there at all.
      std::error_code ec;
      if (!fs::exists(lock_file, ec))
        return FileLock(lock_file, -1);
    }
    if (!busy)
      return FileLock(lock_file, -1);
    if (!wait_or_give_up())
      return std::nullopt;
  }
#else
  while (true) {
    const int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      // Nothing can be written in this folder (read only, or a name that
      // is not ours): the job runs and finds that out itself.
      return FileLock(lock_file, -1);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      ::close(fd);
      if (err != EWOULDBLOCK && err != EINTR)
        return FileLock(lock_file, -1);
      if (!wait_or_give_up())
        return std::nullopt;
      continue;
    }
    // The holder before this one removes the file as it lets go: a lock
    // taken on a file that is no longer at the path is no lock at all.
    struct stat held {
    }, named{};
    if (::fstat(fd, &held) == 0 && ::stat(lock_file.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino)
      return FileLock(lock_file, fd);
    ::close(fd);
  }
#endif
}

FileLock::FileLock(FileLock&& other) noexcept
    : path_(std::move(other.path_)), handle_(other.handle_) {
  other.handle_ = -1;
}

FileLock::~FileLock() {
  if (handle_ == -1)
    return;
#ifdef _WIN32
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
#else
  // Removed while still locked, so that no one takes the lock on a file
  // that is about to vanish without seeing it vanish (acquire checks).
  ::unlink(path_.c_str());
  ::close(static_cast<int>(handle_));
#endif
}

void crash_point(const char* name) {
  const char* at = std::getenv("KORVELIN_CRASH_AT");
  if (at == nullptr || std::strcmp(at, name) != 0)
    return;
#ifdef _WIN32
  TerminateProcess(GetCurrentProcess(), 137);
#else
  ::raise(SIGKILL);
#endif
}

void create_parent_folders(const fs::path& file) {
  const fs::path folder = file.parent_path();
  if (folder.empty()) {
    return;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    throw Error(kOsError, "cannot create " + utf8_of(folder) + ": " + ec.message());
  }
}

namespace {

// Opens `path` for reading and hands its content to `take`; false when
// nothing is at the path. Anything but a regular file is refused before a
// byte is read: opening a FIFO waits for a writer, and a device or a
// folder never ends.
bool read_pieces(const fs::path& path, const std::function<void(std::string_view)>& take) {
  char buffer[64 * 1024];
#ifdef _WIN32
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status))
    return false;
  if (!fs::is_regular_file(status))
    throw Error(kOsError, "cannot read " + utf8_of(path) + ": not a regular file");
  errno = 0;
  std::FILE* f = ::_wfopen(path.c_str(), L"rb");
  if (f == nullptr)
    os_fail(path, "cannot open", errno != 0 ? errno : EIO);
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    try {
      take(std::string_view(buffer, n));
    } catch (...) {
      std::fclose(f);
      throw;
    }
  }
  const int err = std::ferror(f) != 0 ? (errno != 0 ? errno : EIO) : 0;
  std::fclose(f);
  if (err != 0)
    os_fail(path, "cannot read", err);
#else
  // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer, and
  // is then refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT)
      return false;
    os_fail(path, "cannot open", errno);
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    os_fail(path, "cannot read", errno);
  if (!S_ISREG(st.st_mode))
    throw Error(kOsError, "cannot read " + utf8_of(path) + ": not a regular file");
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      os_fail(path, "cannot read", errno);
    }
    if (n == 0)
      break;
    take(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
#endif
  return true;
}

}  // namespace

std::optional<std::string> read_file_if_exists(const fs::path& path) {
  std::string bytes;
  if (!read_pieces(path, [&bytes](std::string_view piece) { bytes.append(piece); }))
    return std::nullopt;
  return bytes;
}

void read_file_in_pieces(const fs::path& path, const std::function<void(std::string_view)>& take) {
  if (!read_pieces(path, take))
    os_fail(path, "cannot open", ENOENT);
}

bool is_regular_file(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::string read_file(const fs::path& path) {
  std::optional<std::string> bytes = read_file_if_exists(path);
  if (!bytes) {
    os_fail(path, "cannot open", ENOENT);
  }
  return std::move(*bytes);
}

void commit_pair(StagedFile& first, StagedFile& second) {
  struct Aside {
    fs::path target;
    fs::path aside;
  };
  std::vector<Aside> asides;
  std::vector<const fs::path*> committed;
  try {
    for (StagedFile* f : {&second, &first}) {
      // Only a file is an earlier output; anything else at the name (a
      // folder) stays and makes the rename below fail.
      std::error_code ec;
      const fs::file_status status = fs::symlink_status(f->target(), ec);
      if (!fs::exists(status) || fs::is_directory(status))
        continue;
      fs::path aside = f->temp_path();
      aside += ".old";
      fs::rename(f->target(), aside);
      asides.push_back({f->target(), std::move(aside)});
      crash_point(f == &second ? "commit:aside-second" : "commit:aside-first");
    }
    for (StagedFile* f : {&first, &second}) {
      f->commit();
      committed.push_back(&f->target());
      crash_point(f == &second ? "commit:second" : "commit:first");
    }
  } catch (...) {
    std::error_code ec;
    for (const fs::path* target : committed)
      fs::remove(*target, ec);
    for (auto it = asides.rbegin(); it != asides.rend(); ++it)
      fs::rename(it->aside, it->target, ec);
    throw;
  }
  for (const Aside& a : asides) {
    std::error_code ec;
    fs::remove(a.aside, ec);
    crash_point("commit:removed-aside");
  }
}

void recover_pair(const fs::path& first, const fs::path& second) {
  std::error_code ec;
  const bool complete = fs::exists(first, ec) && fs::exists(second, ec);
  for (const fs::path& target : {second, first}) {
    bool restored = false;
    for (const fs::path& temp : temporaries_of(target)) {
      // A pair that lost a file in a commit that was cut short gets back
      // the one it had: the files moved aside are its two halves.
      if (!complete && !restored && temp.native().ends_with(fs::path(".old").native()) &&
          !fs::is_directory(target, ec)) {
        fs::rename(temp, target, ec);
        restored = !ec;
        if (restored)
          continue;
      }
      fs::remove(temp, ec);
    }
  }
}

}  // namespace korvelin::platform
