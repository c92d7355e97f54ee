/*
 * Checks how the folder holding the OCR language data is chosen and what an engine does with
 * missing, damaged and working data. The folder tests use plain placeholder files, since only
 * names and file types matter there. The engine tests then go from open, which looks for the file,
 * to a reader, which needs its content. The last one recognises a real image and so depends on
 * Turkish data installed on the machine.
 */
#include "platform/ocr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/error.h"
#include "support/env_guard.h"
#include "support/temp_dir.h"

namespace korvelin::platform {
namespace {

namespace fs = std::filesystem;
using test_support::EnvGuard;
using test_support::TempDir;
using test_support::write_file;

TEST(TessdataFolders, TheResourceDirectoryComesFirstAndTessdataPrefixReplacesTheSystem) {
  EnvGuard guard("TESSDATA_PREFIX");
  test_support::unset_env("TESSDATA_PREFIX");
  const std::vector<fs::path> system = tessdata_folders("/opt/k");
  ASSERT_GE(system.size(), 2u);
  EXPECT_EQ(system[0], fs::path("/opt/k/tessdata"));
  EXPECT_EQ(system[1], fs::path("/usr/share/tesseract-ocr/5/tessdata"));

  test_support::set_env("TESSDATA_PREFIX", "/elsewhere/tessdata");
  // The whole list is compared, so one system folder left behind the prefix would fail.
  EXPECT_EQ(tessdata_folders("/opt/k"),
            (std::vector<fs::path>{"/opt/k/tessdata", "/elsewhere/tessdata"}));
}

TEST(FindTessdata, TakesTheFirstFolderThatHoldsTheLanguage) {
  TempDir dir;
  fs::create_directories(dir.path() / "a");
  fs::create_directories(dir.path() / "b");
  fs::create_directories(dir.path() / "c/tur.traineddata");  // a folder, not data
  write_file(dir.path() / "b/tur.traineddata", "x");
  write_file(dir.path() / "a/eng.traineddata", "x");
  // For tur the search must pass a missing folder, a directory with the data file's name and a
  // folder holding only eng before it reaches b.
  const std::vector<fs::path> folders{dir.path() / "missing", dir.path() / "c", dir.path() / "a",
                                      dir.path() / "b"};
  EXPECT_EQ(find_tessdata(folders, "tur"), dir.path() / "b");
  EXPECT_EQ(find_tessdata(folders, "eng"), dir.path() / "a");
  EXPECT_EQ(find_tessdata(folders, "deu"), std::nullopt);
}

TEST(OcrEngine, WithoutTurkishDataIsUnavailableAndSaysWhereItLooked) {
  TempDir dir;
  write_file(dir.path() / "eng.traineddata", "x");
  try {
    (void)OcrEngine::open(dir.path(), {dir.path()});
    FAIL() << "opened without tur.traineddata";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), ErrorKind::ocr);
    EXPECT_NE(std::string(e.what()).find("tur.traineddata"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(dir.path().string()), std::string::npos) << e.what();
  }
}

TEST(OcrEngine, DamagedLanguageDataIsRefusedByTheReader) {
  TempDir dir;
  write_file(dir.path() / "tur.traineddata", "not language data");
  // Opening succeeds because the file exists under the right name; its content is refused only
  // when a reader is made.
  const auto engine = OcrEngine::open(dir.path(), {dir.path()});
  EXPECT_EQ(engine->languages(), "tur");
  try {
    (void)engine->reader();
    FAIL() << "a reader over damaged data";
  } catch (const Error& e) {
    EXPECT_EQ(e.kind(), ErrorKind::ocr);
  }
}

TEST(OcrEngine, ReadsNothingFromABlankPage) {
  const auto engine = OcrEngine::open("/nonexistent", tessdata_folders("/nonexistent"));
  auto reader = engine->reader();
  // One byte per pixel: 200 * 100 = 20000 bytes, all at full brightness.
  const std::vector<unsigned char> white(200 * 100, 0xFF);
  EXPECT_EQ(reader->read(white.data(), 200, 100, 200, 300).find_first_not_of(" \n"),
            std::string::npos);
}

}  // namespace
}  // namespace korvelin::platform
