// Process services: environment, run-time libraries, the program's path,
// the usable cores.
#include "platform/process.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"
#include "support/temp_dir.h"

namespace korvelin {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using test_support::write_file;

TEST(Process, SetsEnvironmentVariables) {
  ASSERT_TRUE(platform::set_env("KORVELIN_TEST_VAR", "TRUE"));
  EXPECT_STREQ(::getenv("KORVELIN_TEST_VAR"), "TRUE");
  ASSERT_TRUE(platform::set_env("KORVELIN_TEST_VAR", "1"));
  EXPECT_STREQ(::getenv("KORVELIN_TEST_VAR"), "1");
}

TEST(Process, LibrarySearchDirectories) {
  namespace fs = std::filesystem;
  EXPECT_FALSE(platform::add_library_search_dir("/nonexistent-korvelin-dir"));
  EXPECT_TRUE(platform::library_search_dirs().empty());

  const fs::path dir = fs::temp_directory_path();
  ::setenv("LD_LIBRARY_PATH", "/old", 1);
  ASSERT_TRUE(platform::add_library_search_dir(dir));
  ASSERT_TRUE(platform::add_library_search_dir(dir));  // once only
  EXPECT_EQ(platform::library_search_dirs(), std::vector<fs::path>{dir});
  EXPECT_EQ(std::string(::getenv("LD_LIBRARY_PATH")), dir.string() + ":/old");

  std::string error;
  EXPECT_TRUE(platform::open_library("libc.so.6", error)) << error;
  EXPECT_FALSE(platform::open_library("libkorvelin-missing.so", error));
  EXPECT_FALSE(error.empty());
}

TEST(Process, ProgramPathIsAbsolute) {
  const auto path = platform::program_path("whatever");
  EXPECT_TRUE(path.is_absolute());
  EXPECT_EQ(path.filename(), "korvelin_process_test");
}

// A library is opened at exactly the path given: a bare name is not
// searched for, and the loader's reason comes with the failure.
TEST(Process, OpenLibraryFileOpensThatFileOnly) {
  platform::Library libc = platform::open_library_file("/lib/x86_64-linux-gnu/libc.so.6");
  ASSERT_TRUE(libc);
  EXPECT_NE(libc.symbol("malloc"), nullptr);
  EXPECT_EQ(libc.symbol("korvelin_no_such_symbol"), nullptr);
  platform::Library moved = std::move(libc);
  EXPECT_TRUE(moved);
  for (const char* path : {"/nonexistent/libc.so.6", "libkorvelin-missing.so"}) {
    try {
      (void)platform::open_library_file(path);
      ADD_FAILURE() << path;
    } catch (const Error& e) {
      EXPECT_EQ(e.kind(), ErrorKind::os_error);
      EXPECT_THAT(e.what(), ::testing::HasSubstr(path));
    }
  }
}

TEST(Process, UsableCoresFollowTheAffinityMask) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(platform::usable_cores(), static_cast<unsigned>(CPU_COUNT(&saved)));
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &saved)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(platform::usable_cores(), 1u);
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
}

// The CPU quota of a process's cgroups, read from a cgroup file system laid
// out in a test folder (version 2 and version 1 layouts).
TEST(CgroupCpuQuota, TakesTheSmallestQuotaOfTheCgroupAndItsAncestors) {
  const TempDir dir;
  const fs::path root = dir.path();
  // Version 2: a slice of 4 cores with a scope of 1.5 inside, and a second
  // scope without a quota of its own.
  fs::create_directories(root / "user.slice/run.scope");
  fs::create_directories(root / "user.slice/free.scope");
  write_file(root / "user.slice/cpu.max", "400000 100000\n");
  write_file(root / "user.slice/run.scope/cpu.max", "150000 100000\n");
  write_file(root / "user.slice/free.scope/cpu.max", "max 100000\n");
  EXPECT_EQ(platform::cgroup_cpu_quota(root, "0::/user.slice/run.scope\n"),
            std::optional<double>(1.5));
  EXPECT_EQ(platform::cgroup_cpu_quota(root, "0::/user.slice/free.scope\n"),
            std::optional<double>(4.0));
  // A path the file system does not show (the host's, seen from inside a
  // container) is read at the mount point, here without a quota.
  EXPECT_EQ(platform::cgroup_cpu_quota(root, "0::/not/here\n"), std::nullopt);

  // Version 1: the cpu controller mounted together with cpuacct; -1 is no
  // quota; other controllers' lines are passed over.
  const TempDir v1;
  fs::create_directories(v1.path() / "cpu,cpuacct/docker/abc");
  write_file(v1.path() / "cpu,cpuacct/docker/abc/cpu.cfs_quota_us", "200000\n");
  write_file(v1.path() / "cpu,cpuacct/docker/abc/cpu.cfs_period_us", "100000\n");
  write_file(v1.path() / "cpu,cpuacct/docker/cpu.cfs_quota_us", "-1\n");
  write_file(v1.path() / "cpu,cpuacct/docker/cpu.cfs_period_us", "100000\n");
  EXPECT_EQ(
      platform::cgroup_cpu_quota(v1.path(), "4:memory:/docker/abc\n2:cpu,cpuacct:/docker/abc\n"),
      std::optional<double>(2.0));
  EXPECT_EQ(platform::cgroup_cpu_quota(v1.path(), "2:cpu,cpuacct:/docker\n"), std::nullopt);

  // Damaged files and an empty membership give no quota.
  write_file(root / "user.slice/run.scope/cpu.max", "lots 100000\n");
  EXPECT_EQ(platform::cgroup_cpu_quota(root, "0::/user.slice/run.scope\n"),
            std::optional<double>(4.0));
  EXPECT_EQ(platform::cgroup_cpu_quota(root, ""), std::nullopt);
}

}  // namespace
}  // namespace korvelin
