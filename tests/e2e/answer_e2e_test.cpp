// The answer command through the built program, console backend: a sample
// PDF is masked with the tiny fixture model, an AI tool's answer written
// with every form the tools give the codes is restored from a file and from
// standard input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace korvelin::e2e {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;
using ::testing::HasSubstr;

const fs::path kSource = KORVELIN_SOURCE_DIR;
const fs::path kBinary = KORVELIN_BINARY_DIR;

// The fixed patterns alone, so that the values are those of the fixture.
std::vector<std::string> console_env() {
  return console_environment({"KORVELIN_EXTRA_IDENTIFIERS=0"});
}

// Every way a code comes back from a tool, in one answer; the expected text
// is what a careful person would write.
struct Answer {
  std::string text;
  std::string restored;
};

// A masked sample in a folder of its own, with a copy of the program that
// runs the tiny model.
class AnswerE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(app_dir_);
    std::error_code ec;
    fs::create_hard_link(kBinary / kProgramFile, app_dir_ / kProgramFile, ec);
    if (ec)
      fs::copy_file(kBinary / kProgramFile, app_dir_ / kProgramFile);
#ifdef _WIN32
    const fs::path runtime = "onnxruntime.dll";
#else
    const fs::path runtime = "libonnxruntime.so.1";
#endif
    fs::copy_file(kBinary / runtime, app_dir_ / runtime);
    fs::copy(kSource / "tests/fixtures/models/tiny", app_dir_ / "benim_modelim",
             fs::copy_options::recursive);
    fs::copy_file(kSource / "tests/fixtures/pdf/kisiler.pdf", work_ / "kira.pdf");
    const ProgramRun mask = korvelin({"mask", "kira.pdf"});
    ASSERT_THAT(mask.err, HasSubstr("== info: Başarılı")) << mask.err;
    const auto doc = nlohmann::json::parse(read_file(work_ / "kira_metadata.json"));
    for (const char* list : {"entities", "date_entities", "indirect_identifiers"}) {
      for (const auto& record : doc[list]) {
        const auto& value =
            record.contains("canonical_value") ? record["canonical_value"] : record["value"];
        codes_[value.get<std::string>()] = record["mask"].get<std::string>();
      }
    }
  }

  ProgramRun korvelin(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {(app_dir_ / kProgramFile).string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_argv(argv, console_env(), work_);
  }

  // The code of `value` in this run's metadata document, "[KISI_001]".
  std::string code(const std::string& value) {
    EXPECT_TRUE(codes_.count(value)) << value;
    return codes_[value];
  }
  // "KISI_001"
  std::string bare(const std::string& value) {
    const std::string c = code(value);
    return c.substr(1, c.size() - 2);
  }

  // Every way a code comes back from a tool, in one answer.
  Answer sample_answer() {
    auto lower = [](std::string s) {
      for (char& c : s)
        if (c >= 'A' && c <= 'Z')
          c = static_cast<char>(c - 'A' + 'a');
      return s;
    };
    auto replace_all = [](std::string s, const std::string& from, const std::string& to) {
      for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
        s.replace(p, from.size(), to);
      return s;
    };
    auto width = [&](const std::string& value, const std::string& digits) {
      const std::string b = bare(value);
      return "[" + b.substr(0, b.rfind('_') + 1) + digits + "]";
    };
    const std::string ayse = "Ayşe Yıldız";
    Answer a;
    a.text = "# Özet\n\n" + code(ayse) + "'e " + code("12.03.2024") + "'de gönderilen ihtarname, " +
             code("Ankara") + "'de bulunan " + code("Acme Holding") + "'e aittir.\n\n";
    a.restored =
        "# Özet\n\nAyşe Yıldız'a 12.03.2024'te gönderilen ihtarname, Ankara'da bulunan "
        "Acme Holding'e aittir.\n\n";
    // brackets lost, number widths, hyphen and blank, lower case, Turkish letters
    a.text += "- " + bare("Mehmet") + "'ın payı ve " + width("Ali Veli", "2") + "'a borç\n";
    a.restored += "- Mehmet'in payı ve Ali Veli'ye borç\n";
    a.text += "- " + width(ayse, "0001") + ", " + replace_all(code("İzmir"), "_", "-") + "'ın ve " +
              replace_all(code("Ankara"), "_", " ") + "\n";
    a.restored += "- Ayşe Yıldız, İzmir'in ve Ankara\n";
    a.text += "- " + lower(code(ayse)) + " / " + replace_all(code(ayse), "KISI", "KİŞİ") + "\n";
    a.restored += "- Ayşe Yıldız / Ayşe Yıldız\n";
    // Markdown escapes, emphasis, backticks, a code split over two lines
    a.text +=
        "- " +
        replace_all(replace_all(replace_all(code("Mehmet"), "[", "\\["), "]", "\\]"), "_", "\\_") +
        " **" + code("Ali Veli") + "** `" + code("0532 123 45 67") + "`\n";
    a.restored += "- Mehmet **Ali Veli** `0532 123 45 67`\n";
    const std::string split = code("5 Mayıs 2024");
    a.text += "- " + split.substr(0, split.rfind('_') + 1) + "\n" +
              split.substr(split.rfind('_') + 1) + "'den beri\n";
    a.restored += "- 5 Mayıs 2024'ten beri\n";
    // plural and possessive combinations, a suffix the rules do not know
    a.text += "- " + code("Mehmet") + "'lar ve " + code("Ankara") + "'sındaki, " + code("Mehmet") +
              "'cığım\n";
    a.restored += "- Mehmet'ler ve Ankara'sındaki, Mehmet'cığım\n";
    // look-alikes and a code that the document does not hold
    a.text += "KISIM_1, [KISI_001A] ve [KISI_099] olduğu gibi kalır.\n";
    a.restored += "KISIM_1, [KISI_001A] ve [KISI_099] olduğu gibi kalır.\n";
    return a;
  }

  TempDir dir_{"answer-e2e"};
  fs::path app_dir_ = dir_.path() / "app";
  fs::path work_ = dir_.path();
  std::map<std::string, std::string> codes_;
};

TEST_F(AnswerE2e, AnswerFileIsRestoredBesideIt) {
  const Answer a = sample_answer();
  write_file(work_ / "yanıt.md", a.text);
  const ProgramRun r = korvelin({"answer", "kira_masked.pdf", (work_ / "yanıt.md").string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(read_file(work_ / "yanıt_geri_yuklenmis.md"), a.restored);
  EXPECT_EQ(read_file(work_ / "yanıt.md"), a.text);
  EXPECT_THAT(r.err, HasSubstr("== info: Başarılı\nYapay zekâ yanıtındaki kimlikler geri "
                               "yüklendi!\n\nGeri yüklenen kod: 18\nFarklı kimlik: 9\n"));
  EXPECT_THAT(r.err, HasSubstr("(olduğu gibi bırakıldı):\n[KISI_099]\n"));
}

TEST_F(AnswerE2e, ConsoleReadsStandardInput) {
#ifdef _WIN32
  GTEST_SKIP() << "standard input is handed over by /bin/sh";
#endif
  const Answer a = sample_answer();
  write_file(work_ / "girdi", a.text);
  const ProgramRun r = run_argv(
      {"/bin/sh", "-c", "exec \"$0\" answer kira.pdf < girdi", (app_dir_ / kProgramFile).string()},
      console_env(), work_);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, a.restored);
  EXPECT_EQ(read_file(work_ / "kira_yanit.txt"), a.restored);
  EXPECT_THAT(r.err, HasSubstr("Oluşturulan dosya:\nkira_yanit.txt"));

  // Nothing on standard input: a warning, and no file.
  fs::remove(work_ / "kira_yanit.txt");
  const ProgramRun empty = korvelin({"answer", "kira.pdf"});
  EXPECT_EQ(empty.out, "");
  EXPECT_THAT(empty.err, HasSubstr("== warning: Uyarı\nStandart girdiden metin gelmedi!"));
  EXPECT_FALSE(fs::exists(work_ / "kira_yanit.txt"));
}

}  // namespace
}  // namespace korvelin::e2e
