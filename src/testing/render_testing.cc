/*
 * Builds sample projects and renders them to disk for tests. RenderedOnDisk ties the steps
 * together: it makes a project inside its scratch directory, renders it and keeps the status for
 * the test to check.
 */
#include "testing/render_testing.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "base/directory.h"
#include "render/render.h"

namespace kodra::testing {

Status render_into_target(const Project& project, const EmbeddedAssets& store) {
  // The first step that fails returns its error, and the later ones do not run.
  if (Status made = create_directories(project.target_dir); !made) return made;
  Result<Directory> into = Directory::open(project.target_dir);
  if (!into) return fail(std::move(into.error()));
  return render_project(project, *into, store);
}

Project make_project(Template t, PackageManager manager, FrameworkVersion version,
                     const std::string& dir, const std::string& name) {
  Project project;
  project.project_name = name;
  project.package_name = name;
  // A name of "demo" gives "com.demo.app" and the target directory dir/demo.
  project.identifier = "com." + name + ".app";
  project.manager = manager;
  project.ui_template = t;
  project.framework_version = version;
  project.target_dir = dir + "/" + name;
  return project;
}

// Members are initialised in declaration order, so scratch must precede project, and project must
// precede status.
RenderedOnDisk::RenderedOnDisk(Template t, PackageManager manager, FrameworkVersion version)
    : project(make_project(t, manager, version, scratch.path())),
      status(render_into_target(project)) {}

std::vector<std::string> RenderedOnDisk::paths_ending_in(std::string_view suffix) const {
  std::vector<std::string> paths;
  for (const std::string& path : list_files(project.target_dir)) {
    // The suffix is matched against the path below the target directory, which is then put in
    // front.
    if (path.ends_with(suffix)) paths.push_back(project.target_dir + "/" + path);
  }
  return paths;
}

}  // namespace kodra::testing
