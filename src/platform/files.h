#pragma once
// Whole files, written and read in one piece.
//
// A file is written in full under a temporary name in its target's folder,
// flushed to disk and then renamed onto the target, so that a reader sees the
// old file or the new one and never a part, and a crash cannot leave an empty
// file under the final name. Every write takes a name of its own, so that
// writers running at once (threads or processes) each put a whole file in
// place.
//
// Failures throw korvelin::Error(ErrorKind::os_error, ...) with a message that names
// the path (as UTF-8) and the system's reason.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin::platform {

// rw------- : for files that must stay the user's own.
inline constexpr std::filesystem::perms kPrivateFileMode =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
// rw-r--r-- less the process umask: for everything else.
inline constexpr std::filesystem::perms kDefaultFileMode =
    kPrivateFileMode | std::filesystem::perms::group_read | std::filesystem::perms::others_read;

// A hidden name beside `target` that another writer is unlikely to pick:
// ".korvelin-<16 hex digits>-<16 hex digits>.tmp", the first group the same
// for every temporary file of one target (temporary_prefix), the second
// drawn anew. Its length does not grow with the target's, so a target with
// the longest legal name still has a temporary name. StagedFile creates it
// exclusively, so a name that is taken after all is never shared, only
// drawn again.
std::filesystem::path temporary_path_beside(const std::filesystem::path& target);
// The start of every temporary name of `target`: ".korvelin-<16 hex>-".
std::string temporary_prefix(const std::filesystem::path& target);
// The temporary files (also those moved aside, ".tmp.old") of `target` that
// lie in its folder, for a job that finds them left by a run that was
// killed.
std::vector<std::filesystem::path> temporaries_of(const std::filesystem::path& target);

// A file written under a temporary name beside its target and put in place by
// commit(). Several staged files can be committed together at the end of a
// job; one that is destroyed uncommitted removes its temporary file.
class StagedFile {
 public:
  // Creates a new empty temporary file beside `target` with `mode` (less the
  // umask; ignored on Windows). The target's folder must exist.
  explicit StagedFile(std::filesystem::path target, std::filesystem::perms mode = kDefaultFileMode);
  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&&) = delete;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile();

  const std::filesystem::path& target() const { return target_; }
  // For writers that insist on writing to a path themselves (the PDF writer):
  // write there, then commit().
  const std::filesystem::path& temp_path() const { return temp_; }

  // Replaces the temporary file's content by `bytes` and flushes it to disk.
  void write(std::string_view bytes);
  // Renames the temporary file onto the target, replacing it. A second
  // commit throws.
  void commit();

 private:
  std::filesystem::path target_;
  std::filesystem::path temp_;
  bool pending_ = true;
};

// Puts two staged files in place as a pair: the earlier files at their
// targets are moved aside first, the earlier `second` before the earlier
// `first`; then `first` is put in place before `second`. Whatever moment a
// crash hits, no new `first` stands beside an earlier `second`: at worst the
// new `first` stands alone, and the earlier files under their ".tmp.old"
// names (which recover_pair puts back).
// A failure that is caught puts the earlier pair back and is rethrown.
void commit_pair(StagedFile& first, StagedFile& second);

// What a commit_pair that was killed leaves, tidied, for the next job on the
// pair (under the lock that keeps jobs on it apart): when the pair is not
// complete, the earlier files that were moved aside go back; every other
// temporary file of the two targets (temporaries_of) is removed.
void recover_pair(const std::filesystem::path& first, const std::filesystem::path& second);

// StagedFile, write, commit: `path` holds `bytes` or what it held before.
void write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                           std::filesystem::perms mode = kDefaultFileMode);

// The lock file that guards the jobs on `target` and its companions:
// ".korvelin-<16 hex>.lock" beside it, short for any legal name.
std::filesystem::path lock_path_beside(const std::filesystem::path& target);

// An exclusive lock on a lock file, held while the object lives; two
// processes that lock the same path take turns. The lock is advisory (flock,
// or a file opened without sharing on Windows) and dies with its process, so
// a run that is killed leaves none behind; the lock file is removed when
// the lock is released.
class FileLock {
 public:
  // Waits up to `patience` for the lock; nullopt when another holder keeps it
  // that long. A folder where no lock file can be created (read only) gives
  // a lock that holds nothing: no job there can write anything either.
  static std::optional<FileLock> acquire(const std::filesystem::path& lock_file,
                                         std::chrono::milliseconds patience);
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&&) = delete;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  FileLock(std::filesystem::path path, std::intptr_t handle)
      : path_(std::move(path)), handle_(handle) {}
  std::filesystem::path path_;
  std::intptr_t handle_;  // a file descriptor or a HANDLE; -1 for none
};

// A place where tests stop the process as a kill would: when the
// environment variable KORVELIN_CRASH_AT equals `name`, the process ends at
// once, without unwinding or cleaning up.
void crash_point(const char* name);

// Creates the folder that holds `file`, with every missing folder above it.
void create_parent_folders(const std::filesystem::path& file);

// The whole content of `path`; a file that cannot be opened or read throws.
// Only a regular file is read: a FIFO, a device or a folder at the path is
// refused at once ("not a regular file"), where reading it would block or
// never end.
std::string read_file(const std::filesystem::path& path);
// As read_file, but a file that does not exist gives nullopt.
std::optional<std::string> read_file_if_exists(const std::filesystem::path& path);
// As read_file, handing the content to `take` a piece at a time.
void read_file_in_pieces(const std::filesystem::path& path,
                         const std::function<void(std::string_view)>& take);

// Whether `path` names a regular file (following links); false when it names
// nothing or something else.
bool is_regular_file(const std::filesystem::path& path);

}  // namespace korvelin::platform
