// Helpers for tests that render projects into scratch directories.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "render/embedded_assets.h"
#include "base/error.h"
#include "testing/scratch_dir_testing.h"
#include "template/project.h"

namespace kodra::testing {

// Creates `project.target_dir` with its parents, opens it and renders the project into it.
Status render_into_target(const Project& project,
                          const EmbeddedAssets& store = EmbeddedAssets::templates());

// A project named `name` with the usual derived answers, written into `dir` + "/" + name.
Project make_project(Template t, PackageManager manager, FrameworkVersion version,
                     const std::string& dir, const std::string& name = "kodra-app");

// A project rendered into a scratch directory that stays on disk for outside checkers.
struct RenderedOnDisk {
  ScratchDir scratch;
  Project project;
  Status status;

  RenderedOnDisk(Template t, PackageManager manager, FrameworkVersion version);

  // The written files whose names end in `suffix`, as full paths.
  std::vector<std::string> paths_ending_in(std::string_view suffix) const;
};

}  // namespace kodra::testing
