// Costs of writing a project: lte on the largest template file of the build's tree, and a
// whole render of a vanilla project next to plainly writing the same files through the same
// directory calls.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/directory.h"
#include "render/embedded_assets.h"
#include "render/lte.h"
#include "render/project_variables.h"
#include "render/render.h"
#include "template/project.h"
#include "template/template.h"
#include "testing/render_testing.h"
#include "testing/scratch_dir_testing.h"

namespace kodra {
namespace {

Project vanilla_project(const std::string& dir) {
  return testing::make_project(Template::kVanilla, PackageManager::kPnpm, FrameworkVersion::kV2,
                               dir);
}

// The variables of a vanilla project, as a render hands them to every file.
lte::Variables sample_variables() {
  Project project = vanilla_project("/tmp");
  Manifest manifest;
  manifest.before_dev_command = "pnpm dev";
  manifest.before_build_command = "pnpm build";
  manifest.dev_url = "http://localhost:1420";
  manifest.frontend_dist = "../dist";
  return template_variables(project, manifest,
                            EmbeddedAssets::templates().get("_assets_/styles.css")->bytes())
      .value();
}

void BM_LteLargestTemplateFile(benchmark::State& state) {
  const EmbeddedAssets& store = EmbeddedAssets::templates();
  std::string_view largest_path;
  std::string_view largest;
  for (std::string_view path : store.iter()) {
    if (!path.ends_with(".lte")) continue;
    std::string_view bytes = store.get(path)->bytes();
    if (bytes.size() > largest.size()) {
      largest_path = path;
      largest = bytes;
    }
  }
  const lte::Variables variables = sample_variables();
  for (auto _ : state) {
    auto rendered = lte::render(largest, variables);
    if (!rendered) state.SkipWithError(rendered.error().to_string().c_str());
    benchmark::DoNotOptimize(rendered);
  }
  state.SetLabel(std::string(largest_path));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(largest.size()));
}
BENCHMARK(BM_LteLargestTemplateFile);

void BM_RenderVanillaProject(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<testing::ScratchDir> dir(std::in_place);
    const Project project = vanilla_project(dir->path());
    state.ResumeTiming();
    Status rendered = testing::render_into_target(project);
    if (!rendered) state.SkipWithError(rendered.error().to_string().c_str());
    state.PauseTiming();
    dir.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RenderVanillaProject)->Unit(benchmark::kMicrosecond);

// What the Windows name check adds to a Blazor run before anything is written: the
// manifest, the variables and every file name of the template, rendered once more.
void BM_DerivedNamesOfBlazorProject(benchmark::State& state) {
  const Project project = testing::make_project(Template::kBlazor, PackageManager::kDotnet,
                                                FrameworkVersion::kV2, "/tmp", "my-app");
  for (auto _ : state) {
    auto names = derived_names(project);
    if (!names) state.SkipWithError(names.error().to_string().c_str());
    benchmark::DoNotOptimize(names);
  }
}
BENCHMARK(BM_DerivedNamesOfBlazorProject)->Unit(benchmark::kMicrosecond);

// The files one vanilla render writes, read back once, to be written again plainly.
std::vector<std::pair<std::string, std::string>> vanilla_output() {
  const testing::ScratchDir dir;
  const Project project = vanilla_project(dir.path());
  std::vector<std::pair<std::string, std::string>> files;
  if (testing::render_into_target(project)) {
    for (const std::string& path : testing::list_files(project.target_dir)) {
      files.emplace_back(path, testing::read_file(project.target_dir + "/" + path));
    }
  }
  return files;
}

void BM_CopyVanillaFiles(benchmark::State& state) {
  const std::vector<std::pair<std::string, std::string>> files = vanilla_output();
  if (files.empty()) state.SkipWithError("the vanilla render failed");
  for (auto _ : state) {
    state.PauseTiming();
    std::optional<testing::ScratchDir> dir(std::in_place);
    const std::string root = dir->path("kodra-app");
    state.ResumeTiming();
    Status made = create_directories(root);
    Result<Directory> into = Directory::open(root);
    if (!made || !into) state.SkipWithError("cannot make the project directory");
    for (const auto& [path, bytes] : files) {
      const std::size_t slash = path.rfind('/');
      if (slash == std::string::npos) {
        made = into->write_file(path, WriteMode::kTruncate, bytes);
      } else {
        Result<Directory> sub = into->make_directories(std::string_view(path).substr(0, slash));
        made = sub ? sub->write_file(std::string_view(path).substr(slash + 1), WriteMode::kTruncate,
                                     bytes)
                   : Status(fail(sub.error()));
      }
      if (!made) state.SkipWithError(made.error().to_string().c_str());
    }
    state.PauseTiming();
    dir.reset();
    state.ResumeTiming();
  }
  state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_CopyVanillaFiles)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kodra
