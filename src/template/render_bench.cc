// Costs of writing a project: lte on the largest template file of the build's tree, and a
// whole render of a vanilla project next to plainly writing the same files.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "assets/embedded_assets.h"
#include "template/file_writer.h"
#include "template/project.h"
#include "template/render.h"
#include "template/template.h"
#include "utils/lte/lte.h"

namespace kodra {
namespace {

// The stylesheet is read from the embedded store and dereferenced at once, so the store must hold
// `_assets_/styles.css`. The other values are fixed, which keeps runs comparable.
TemplateData sample_data() {
  return TemplateData{
      .project_name = "kodra-app",
      .project_name_pascal_case = "KodraApp",
      .package_name = "kodra-app",
      .identifier = "com.kodra-app.app",
      .before_dev_command = "pnpm dev",
      .before_build_command = "pnpm build",
      .dev_url = "http://localhost:1420",
      .frontend_dist = "../dist",
      .with_global_kodra = "false",
      .lib_name = "kodra_app_lib",
      .styles = std::string(EmbeddedAssets::templates().get("_assets_/styles.css")->bytes()),
      .v1 = "false",
      .v2 = "true",
  };
}

void BM_LteLargestTemplateFile(benchmark::State& state) {
  const EmbeddedAssets& store = EmbeddedAssets::templates();
  std::string_view largest_path;
  std::string_view largest;
  // The search runs before the timed loop and so costs nothing in the result. The comparison is
  // strict: of two equally large templates, the first one listed stays chosen.
  for (std::string_view path : store.iter()) {
    if (!path.ends_with(".lte")) continue;
    std::string_view bytes = store.get(path)->bytes();
    if (bytes.size() > largest.size()) {
      largest_path = path;
      largest = bytes;
    }
  }
  const lte::Variables variables = sample_data().variables();
  for (auto _ : state) {
    auto rendered = lte::render(largest, variables);
    if (!rendered) state.SkipWithError(rendered.error().c_str());
    // Without this the optimizer could drop the render, since nothing else uses its text.
    benchmark::DoNotOptimize(rendered);
  }
  state.SetLabel(std::string(largest_path));
  // Throughput counts the bytes of the template read, not those of the text produced.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(largest.size()));
}
BENCHMARK(BM_LteLargestTemplateFile);

// mkdtemp replaces the six X's in place, so `pattern` itself becomes the path of the new
// directory. An empty string means that none was created.
std::string fresh_directory() {
  std::string pattern = "/tmp/kodra-bench-XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

// Only fills in the description; `target_dir` does not exist until `render_into_target` creates it
// below `dir`.
Project vanilla_project(const std::string& dir) {
  Project project;
  project.project_name = "kodra-app";
  project.package_name = "kodra-app";
  project.identifier = "com.kodra-app.app";
  project.manager = PackageManager::kPnpm;
  project.ui_template = Template::kVanilla;
  project.framework_version = FrameworkVersion::kV2;
  project.target_dir = dir + "/kodra-app";
  return project;
}

void BM_RenderVanillaProject(benchmark::State& state) {
  for (auto _ : state) {
    // Making the scratch directory and describing the project are kept off the clock, so the time
    // is that of the render alone.
    state.PauseTiming();
    const std::string dir = fresh_directory();
    const Project project = vanilla_project(dir);
    state.ResumeTiming();
    Status rendered = testing::render_into_target(project);
    if (!rendered) state.SkipWithError(rendered.error().to_string().c_str());
    state.PauseTiming();
    // Removing the parent takes the rendered project with it. Each iteration thus writes into a
    // new tree and never over the files of the last one.
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RenderVanillaProject)->Unit(benchmark::kMicrosecond);

// The files one vanilla render writes, read back once, to be written again plainly.
std::vector<std::pair<std::string, std::string>> vanilla_output() {
  const std::string dir = fresh_directory();
  const Project project = vanilla_project(dir);
  std::vector<std::pair<std::string, std::string>> files;
  // A failed render leaves `files` empty, which the copying benchmark takes as its sign to give
  // up.
  if (testing::render_into_target(project)) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(project.target_dir)) {
      if (!entry.is_regular_file()) continue;
      std::string bytes(entry.file_size(), '\0');
      FILE* in = fopen(entry.path().c_str(), "rb");
      if (in) {
        // The buffer starts at the size the file system reports and is cut to what was really
        // read, so a short read leaves no padding.
        bytes.resize(fread(bytes.data(), 1, bytes.size(), in));
        fclose(in);
      }
      // Paths are kept relative to the project, so that they can be joined to a new root in every
      // iteration.
      files.emplace_back(std::filesystem::relative(entry.path(), project.target_dir), bytes);
    }
  }
  std::filesystem::remove_all(dir);
  return files;
}

void BM_CopyVanillaFiles(benchmark::State& state) {
  const std::vector<std::pair<std::string, std::string>> files = vanilla_output();
  if (files.empty()) state.SkipWithError("the vanilla render failed");
  for (auto _ : state) {
    state.PauseTiming();
    const std::string dir = fresh_directory();
    const std::string root = dir + "/kodra-app";
    state.ResumeTiming();
    for (const auto& [path, bytes] : files) {
      const std::string full = root + "/" + path;
      // Cutting at the last slash gives the parent: `root/src/main.js` needs `root/src`. This is
      // done for every file, even when the directory exists already, and is part of the measured
      // time.
      Status made = create_dir_all(full.substr(0, full.rfind('/')));
      if (made) made = write_file(full, bytes);
      if (!made) state.SkipWithError(made.error().to_string().c_str());
    }
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
  state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_CopyVanillaFiles)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kodra
