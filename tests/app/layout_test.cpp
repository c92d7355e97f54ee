/*
 * Checks how detect_layout tells a packaged installation from a development tree, and where
 * find_icon then looks. Each test builds a small tree under its own temporary folder and passes
 * the path bin/korvelin, which is never created: only the folders around it decide.
 */
#include "app/layout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace korvelin::app {
namespace {

namespace fs = std::filesystem;

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(root_ / "bin"); }

  // Creates missing parent folders first, as opening the stream would otherwise fail silently and
  // leave no file.
  static void touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
  }

  const test_support::TempDir dir_{"layout"};
  // Declared after dir_ because members are initialized in that order and this one reads dir_.
  const fs::path root_ = dir_.path();
};

TEST_F(LayoutTest, DevelopmentLayoutUsesTheProgramsDirectory) {
  const Layout layout = detect_layout(root_ / "bin" / "korvelin");
  EXPECT_FALSE(layout.packaged);
  EXPECT_EQ(layout.resource_dir, root_ / "bin");
  EXPECT_EQ(find_icon(layout), std::nullopt);
  touch(root_ / "bin" / "app_icon.ico");
  // The same Layout value now finds the icon, so find_icon looks at the disk on each call.
  EXPECT_EQ(find_icon(layout), root_ / "bin" / "app_icon.ico");
}

TEST_F(LayoutTest, DevelopmentLayoutNeverLooksInTheParent) {
  touch(root_ / "app_icon.ico");
  EXPECT_EQ(find_icon(detect_layout(root_ / "bin" / "korvelin")), std::nullopt);
}

TEST_F(LayoutTest, PackagedLayoutUsesTheDataDirectory) {
  // This folder beside bin is what turns the layout into a packaged one.
  fs::create_directories(root_ / "share" / "korvelin");
  const Layout layout = detect_layout(root_ / "bin" / "korvelin");
  EXPECT_TRUE(layout.packaged);
  EXPECT_EQ(layout.resource_dir, root_ / "share" / "korvelin");
  EXPECT_EQ(find_icon(layout), std::nullopt);  // in neither place: no icon, no complaint

  touch(root_ / "share" / "app_icon.ico");  // only in the parent
  EXPECT_EQ(find_icon(layout), root_ / "share" / "app_icon.ico");

  touch(root_ / "share" / "korvelin" / "app_icon.ico");  // the data directory wins
  EXPECT_EQ(find_icon(layout), root_ / "share" / "korvelin" / "app_icon.ico");
}

// The name exists but as a regular file, so a mere existence test would wrongly report a packaged
// layout.
TEST_F(LayoutTest, AFileNamedLikeTheDataDirectoryIsNotOne) {
  touch(root_ / "share" / "korvelin");
  EXPECT_FALSE(detect_layout(root_ / "bin" / "korvelin").packaged);
}

}  // namespace
}  // namespace korvelin::app
