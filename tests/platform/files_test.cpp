// What the users' tests (metadata, registry store, desktop entries) leave
// open: failures part-way through a write, the strict reader, and the names
// of the temporary files.
#include "platform/files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/error.h"
#include "support/error_of.h"
#include "support/temp_dir.h"

namespace korvelin::platform {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using test_support::write_file;
using ::testing::HasSubstr;

using test_support::error_of;

TEST(StagedFile, TemporaryNamesAreHiddenShortBesideTheTargetAndNeverShared) {
  TempDir dir("names");
  const fs::path target = dir.path() / "rapor.pdf";
  const std::string prefix = temporary_prefix(target);
  EXPECT_EQ(prefix.rfind(".korvelin-", 0), 0u) << prefix;
  EXPECT_EQ(temporary_prefix(dir.path() / "başka.pdf").size(), prefix.size());
  EXPECT_NE(temporary_prefix(dir.path() / "başka.pdf"), prefix);
  {
    std::vector<StagedFile> staged;
    std::set<fs::path> names;
    for (int i = 0; i < 64; ++i) {
      staged.emplace_back(target);
      const fs::path& temp = staged.back().temp_path();
      EXPECT_EQ(temp.parent_path(), dir.path());
      const std::string name = temp.filename().string();
      EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
      EXPECT_EQ(temp.extension(), ".tmp") << name;
      EXPECT_LT(name.size(), 48u) << name;
      names.insert(temp);
    }
    EXPECT_EQ(names.size(), 64u);
    EXPECT_EQ(dir.entries().size(), 64u);
    std::ofstream(dir.path() / (prefix + "0123456789abcdef.tmp.old")) << "moved aside";
    std::ofstream(dir.path() / (temporary_prefix(dir.path() / "x.pdf") + "1.tmp")) << "other";
    const std::vector<fs::path> found = temporaries_of(target);
    EXPECT_EQ(found.size(), 65u);
    EXPECT_EQ(std::set<fs::path>(found.begin(), found.end())
                  .count(dir.path() / (prefix + "0123456789abcdef.tmp.old")),
              1u);
  }
  EXPECT_EQ(dir.entries().size(), 2u);
}

// The longest names a folder takes still have a temporary name beside them
// (the temporary name once grew with the target's and passed 255 bytes).
TEST(WriteFileAtomically, WritesATargetWithTheLongestLegalName) {
  TempDir dir("long");
  for (std::size_t length : {230u, 255u}) {
    const fs::path target = dir.path() / std::string(length, 'a');
    write_file_atomically(target, "bytes");
    EXPECT_EQ(test_support::read_file(target), "bytes") << length;
  }
}

TEST(FileLock, IsExclusiveUntilReleasedAndLeavesNoFile) {
  TempDir dir("lock");
  const fs::path lock_file = lock_path_beside(dir.path() / "rapor.pdf");
  EXPECT_EQ(lock_file.parent_path(), dir.path());
  EXPECT_LT(lock_file.filename().string().size(), 40u);
  {
    std::optional<FileLock> held = FileLock::acquire(lock_file, std::chrono::milliseconds(0));
    ASSERT_TRUE(held.has_value());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(FileLock::acquire(lock_file, std::chrono::milliseconds(300)).has_value());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  }
  EXPECT_TRUE(dir.entries().empty());
  EXPECT_TRUE(FileLock::acquire(lock_file, std::chrono::milliseconds(0)).has_value());
#ifndef _WIN32  // (no fork there)
  // A holder that is killed leaves no lock: the next one takes it at once.
  const pid_t child = ::fork();
  if (child == 0) {
    (void)FileLock::acquire(lock_file, std::chrono::milliseconds(0));
    ::raise(SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(FileLock::acquire(lock_file, std::chrono::milliseconds(0)).has_value());
#endif
  // Where no lock file can be made, the job goes on (and meets the folder's
  // refusal itself).
  EXPECT_TRUE(FileLock::acquire(dir.path() / "yok" / "x.lock", std::chrono::milliseconds(0)));
}

// A FIFO would block the reader until a writer came; a device or a folder
// never ends.
TEST(ReadFile, RefusesWhatIsNotARegularFileAtOnce) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs and /dev/zero are Linux's";
#else
  TempDir dir("fifo");
  ASSERT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir.path() / "klasor");
  for (const fs::path& p : {dir.path() / "fifo", fs::path("/dev/zero"), dir.path() / "klasor"}) {
    const Error e = error_of([&] { (void)read_file(p); });
    EXPECT_EQ(kind_name(e.kind()), "OSError");
    EXPECT_THAT(e.what(), HasSubstr("not a regular file")) << p;
  }
  EXPECT_EQ(read_file_if_exists(dir.path() / "yok"), std::nullopt);
#endif
}

TEST(StagedFile, PairIsPutInPlaceOnlyOnCommitAndCleanedUpOtherwise) {
  TempDir dir("staged");
  const fs::path a = dir.path() / "a_metadata.json";
  const fs::path b = dir.path() / "a_masked.pdf";
  write_file(a, "old a");
  {
    StagedFile sa(a, kPrivateFileMode);
    sa.write("new a");
    StagedFile sb(b);
    write_file(sb.temp_path(), "new b");  // as a writer that wants a path does
    EXPECT_EQ(test_support::read_file(a), "old a");
    EXPECT_FALSE(fs::exists(b));
    // A failure before the renames: both staged files go out of scope.
  }
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"a_metadata.json"});
  EXPECT_EQ(test_support::read_file(a), "old a");

  StagedFile sa(a, kPrivateFileMode);
  sa.write("new a");
  StagedFile sb(b);
  sb.write("new b");
  sa.commit();
  sb.commit();
  EXPECT_EQ(test_support::read_file(a), "new a");
  EXPECT_EQ(test_support::read_file(b), "new b");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a_masked.pdf", "a_metadata.json"}));
  EXPECT_THROW(sa.commit(), Error);
}

TEST(StagedFile, MissingFolderIsAnOsError) {
  try {
    StagedFile s(fs::path(KORVELIN_BINARY_DIR) / "no_such_folder_h5" / "x.json");
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(kind_name(e.kind()), "OSError");
  }
}

TEST(WriteFileAtomically, AFailedRenameKeepsWhatWasThereLeavesNoTemporaryAndNamesTheTarget) {
  TempDir dir("rename");
  // A folder that is not empty cannot be replaced by a file.
  const fs::path target = dir.path() / fs::u8path("çıktı");
  fs::create_directories(target / "inside");
  const Error e = error_of([&] { write_file_atomically(target, "bytes"); });
  EXPECT_EQ(kind_name(e.kind()), "OSError");
  EXPECT_THAT(e.what(), HasSubstr("cannot replace " + dir.path().string() +
                                  static_cast<char>(fs::path::preferred_separator) + "çıktı: "));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"çıktı"});
  EXPECT_TRUE(fs::is_directory(target / "inside"));
}

TEST(CreateParentFolders, MakesTheMissingFoldersAndNamesTheOneItCannotMake) {
  TempDir dir("parents");
  create_parent_folders(dir.path() / "a" / "b" / "file");
  EXPECT_TRUE(fs::is_directory(dir.path() / "a" / "b"));
  create_parent_folders("file-in-the-current-folder");  // nothing to make

  std::ofstream(dir.path() / "blocker") << "a file where a folder should be";
  const Error e = error_of([&] { create_parent_folders(dir.path() / "blocker" / "x" / "file"); });
  EXPECT_EQ(kind_name(e.kind()), "OSError");
  EXPECT_THAT(e.what(), HasSubstr("cannot create " + (dir.path() / "blocker" / "x").string()));
}

TEST(ReadFile, ExactBytesMissingFilesAndFailures) {
  TempDir dir("read");
  const fs::path file = dir.path() / "veri.bin";
  const std::string bytes = std::string("a\0b\r\n\xEF\xBB\xBF\xFF", 9) + std::string(40000, 'x');
  write_file_atomically(file, bytes);
  EXPECT_EQ(read_file(file), bytes);
  EXPECT_EQ(read_file_if_exists(file), bytes);
  write_file_atomically(file, "");
  EXPECT_EQ(read_file(file), "");

  const fs::path missing = dir.path() / "yok.json";
  EXPECT_EQ(read_file_if_exists(missing), std::nullopt);
  Error e = error_of([&] { (void)read_file(missing); });
  EXPECT_EQ(kind_name(e.kind()), "OSError");
  EXPECT_THAT(e.what(), HasSubstr("cannot open " + missing.string() + ": "));

  // Only a file that is not there counts as missing: a path through a file
  // or to a folder is an error, never an empty content. (Windows says of a
  // path through a file that it is not found.)
#ifndef _WIN32
  e = error_of([&] { (void)read_file_if_exists(file / "below"); });
  EXPECT_EQ(kind_name(e.kind()), "OSError");
  EXPECT_THAT(e.what(), HasSubstr((file / "below").string()));
#endif
  e = error_of([&] { (void)read_file_if_exists(dir.path()); });
  EXPECT_EQ(kind_name(e.kind()), "OSError");
  EXPECT_THAT(e.what(), HasSubstr("cannot read " + dir.path().string() + ": "));
}

// The metadata document and the masked PDF of one run: both new, or both
// the earlier ones.
TEST(CommitPair, ReplacesBothOrRestoresTheEarlierPair) {
  TempDir f{"pair"};
  const fs::path json = f.path() / "a_metadata.json";
  const fs::path pdf = f.path() / "a_masked.pdf";
  write_file(json, "old json");
  write_file(pdf, "old pdf");
  {
    StagedFile j(json), p(pdf);
    j.write("new json");
    p.write("new pdf");
    commit_pair(j, p);
  }
  EXPECT_EQ(read_file(json), "new json");
  EXPECT_EQ(read_file(pdf), "new pdf");
  EXPECT_EQ(f.entries(), (std::vector<std::string>{"a_masked.pdf", "a_metadata.json"}));

  // The masked PDF cannot be put in place (its temporary file vanished):
  // the earlier pair comes back.
  {
    StagedFile j(json), p(pdf);
    j.write("newer json");
    p.write("newer pdf");
    fs::remove(p.temp_path());
    EXPECT_THROW(commit_pair(j, p), Error);
  }
  EXPECT_EQ(read_file(json), "new json");
  EXPECT_EQ(read_file(pdf), "new pdf");
  EXPECT_EQ(f.entries(), (std::vector<std::string>{"a_masked.pdf", "a_metadata.json"}));

  // A folder at the masked PDF's name is no earlier output: it stays, and
  // the metadata document is not replaced either.
  fs::remove(pdf);
  fs::create_directory(pdf);
  write_file(pdf / "inside", "x");
  {
    StagedFile j(json), p(pdf);
    j.write("newest json");
    p.write("newest pdf");
    EXPECT_ANY_THROW(commit_pair(j, p));
  }
  EXPECT_EQ(read_file(json), "new json");
  EXPECT_TRUE(fs::is_directory(pdf));
  EXPECT_EQ(f.entries(), (std::vector<std::string>{"a_masked.pdf", "a_metadata.json"}));
}

}  // namespace
}  // namespace korvelin::platform
