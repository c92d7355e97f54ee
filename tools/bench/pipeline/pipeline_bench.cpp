// The whole mask command on generated Turkish PDFs of 10, 100, 1000 and
// 1500 pages (1500: about 7 MB of text), against the two stages it cannot
// avoid, measured in the same run on the same text: MuPDF extraction alone
// and model inference alone (get_draft_entities_onnx, which also runs the
// pattern detectors).
//
// The mask command runs as the user runs it: the built program, started as a
// process, with its console backend; its CPU time and peak resident memory
// come from wait4(). Reported per size: mask_s, mask_cpu_s (user + system
// seconds of the command) and mask_cores_busy (their ratio), extract_s,
// load_s (model bundle), infer_s and infer_cpu_s, ratio = mask / (extract +
// load + infer), ratio_no_load = mask / (extract + infer), peak_MB, text_MB
// (the extracted text as UTF-32, as the pipeline holds it), model_MB
// (model_merged.onnx) and mem_ratio = peak / (text + model).
//
// Models: the lookup-table fixture, and the shipped model when
// resources/benim_modelim holds one (or the folder named by
// KORVELIN_BENCH_MODEL_DIR).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_document.h"
#include "detect/chunking.h"
#include "detect/model_bundle.h"
#include "detect/onnx_runtime.h"
#include "pdf/text_in.h"
#include "pdf/text_out.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kSource = KORVELIN_SOURCE_DIR;
const fs::path kBinary = KORVELIN_BINARY_DIR;

fs::path bench_root() {
  static const fs::path root = [] {
    const fs::path r =
        fs::temp_directory_path() / ("korvelin-pipeline-bench-" + std::to_string(::getpid()));
    fs::create_directories(r);
    return r;
  }();
  return root;
}

fs::path generated_pdf(long pages) {
  const fs::path pdf = bench_root() / ("belge_" + std::to_string(pages) + ".pdf");
  if (fs::exists(pdf))
    return pdf;
  korvelin::pdf::create_text_pdf(pdf, korvelin::bench::document_text(pages), std::nullopt);
  return pdf;
}

// A copy of the program laid out like the development layout, with `model`
// as its model folder.
fs::path app_dir(const std::string& name, const fs::path& model) {
  const fs::path dir = bench_root() / ("app-" + name);
  if (fs::exists(dir / "korvelin"))
    return dir;
  fs::create_directories(dir);
  std::error_code ec;
  fs::create_hard_link(kBinary / "korvelin", dir / "korvelin", ec);
  if (ec)
    fs::copy_file(kBinary / "korvelin", dir / "korvelin");
  fs::create_symlink(kBinary / korvelin::detect::onnx_runtime_library_name(),
                     dir / korvelin::detect::onnx_runtime_library_name());
  fs::create_directory_symlink(fs::absolute(model), dir / korvelin::detect::kModelFolderName);
  return dir;
}

struct ChildRun {
  double seconds = 0;
  double cpu_seconds = 0;  // user + system, all threads
  double peak_mb = 0;
  int status = -1;
};

double cpu_of(const rusage& usage) {
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// This process's CPU seconds so far, all threads.
double own_cpu_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return cpu_of(usage);
}

ChildRun run_mask(const fs::path& app, const fs::path& pdf) {
  std::vector<std::string> env_strings;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY="))
      continue;
    env_strings.push_back(entry);
  }
  std::vector<char*> envp;
  for (auto& s : env_strings)
    envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string program = (app / "korvelin").string();
  std::string action = "mask";
  std::string path = pdf.string();
  char* argv[] = {program.data(), action.data(), path.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data()) != 0)
    throw std::runtime_error("cannot start " + program);
  posix_spawn_file_actions_destroy(&actions);
  int wstatus = 0;
  rusage usage{};
  ::wait4(pid, &wstatus, 0, &usage);
  ChildRun r;
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  r.cpu_seconds = cpu_of(usage);
  r.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return r;
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_Mask(benchmark::State& state, const std::string& name, const fs::path& model) {
  const long pages = state.range(0);
  const fs::path pdf = generated_pdf(pages);
  const fs::path app = app_dir(name, model);
  double mask_s = 0, mask_cpu_s = 0, extract_s = 0, load_s = 0, infer_s = 0, infer_cpu_s = 0,
         peak_mb = 0, text_mb = 0;
  for (auto _ : state) {
    // The two stages alone, in this process, on the same text.
    auto t = Clock::now();
    const std::u32string text = korvelin::pdf::extract_pdf_text(pdf);
    extract_s += seconds_since(t);
    text_mb = static_cast<double>(text.size() * sizeof(char32_t)) / (1024.0 * 1024.0);
    t = Clock::now();
    korvelin::detect::ModelBundle bundle = korvelin::detect::load_model_bundle(app);
    load_s += seconds_since(t);
    t = Clock::now();
    const double cpu_before = own_cpu_seconds();
    const auto drafts = korvelin::detect::get_draft_entities_onnx(
        text, bundle.session, bundle.tokenizer, bundle.id2label);
    infer_s += seconds_since(t);
    infer_cpu_s += own_cpu_seconds() - cpu_before;
    benchmark::DoNotOptimize(drafts.size());

    // The whole command, as a process.
    const ChildRun run = run_mask(app, pdf);
    if (run.status != 0 ||
        !fs::exists(bench_root() / ("belge_" + std::to_string(pages) + "_masked.pdf"))) {
      state.SkipWithError("the mask command failed");
      return;
    }
    mask_s += run.seconds;
    mask_cpu_s += run.cpu_seconds;
    peak_mb = std::max(peak_mb, run.peak_mb);
    state.SetIterationTime(run.seconds);
  }
  const double n = static_cast<double>(state.iterations());
  const double model_mb =
      static_cast<double>(fs::file_size(model / "model_merged.onnx")) / (1024.0 * 1024.0);
  state.counters["mask_s"] = mask_s / n;
  // CPU seconds beside wall seconds: cores_busy near the cores the run may
  // use, not the machine's, says that no thread spins while it waits.
  state.counters["mask_cpu_s"] = mask_cpu_s / n;
  state.counters["mask_cores_busy"] = mask_cpu_s / mask_s;
  state.counters["infer_cpu_s"] = infer_cpu_s / n;
  state.counters["extract_s"] = extract_s / n;
  state.counters["load_s"] = load_s / n;
  state.counters["infer_s"] = infer_s / n;
  state.counters["ratio"] = mask_s / (extract_s + load_s + infer_s);
  state.counters["ratio_no_load"] = mask_s / (extract_s + infer_s);
  state.counters["peak_MB"] = peak_mb;
  state.counters["text_MB"] = text_mb;
  state.counters["model_MB"] = model_mb;
  state.counters["mem_ratio"] = peak_mb / (text_mb + model_mb);
  state.counters["pages"] = static_cast<double>(pages);
}

fs::path shipped_model() {
  const char* named = std::getenv("KORVELIN_BENCH_MODEL_DIR");
  const fs::path dir = named != nullptr && *named != '\0' ? fs::path(named)
                                                          : kSource / "resources" / "benim_modelim";
  return fs::exists(dir / "model_merged.onnx") ? dir : fs::path();
}

const bool registered = [] {
  benchmark::RegisterBenchmark("mask/fixture_model", BM_Mask, std::string("fixture"),
                               kSource / "tests" / "fixtures" / "models" / "tiny")
      ->Arg(10)
      ->Arg(100)
      ->Arg(1000)
      ->Arg(1500)
      ->Iterations(1)
      ->Repetitions(3)
      ->ReportAggregatesOnly(false)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  const fs::path shipped = shipped_model();
  if (!shipped.empty()) {
    benchmark::RegisterBenchmark("mask/shipped_model", BM_Mask, std::string("shipped"), shipped)
        ->Arg(10)
        ->Arg(100)
        ->Arg(1000)
        ->Arg(1500)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(bench_root(), ec);
  return 0;
}
