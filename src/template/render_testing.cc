#include "template/render_testing.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace kodra::testing {

ScratchDir::ScratchDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kodra-test-XXXXXX";
  char* made = mkdtemp(pattern.data());
  path_ = made ? made : "";
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::set<std::string> list_files(const std::string& dir) {
  std::set<std::string> files;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file()) {
      files.insert(std::filesystem::relative(it->path(), dir).generic_string());
    }
  }
  return files;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

Project make_project(Template t, PackageManager manager, FrameworkVersion version,
                     const std::string& dir, const std::string& name) {
  Project project;
  project.project_name = name;
  project.package_name = name;
  project.identifier = "com." + name + ".app";
  project.manager = manager;
  project.template_ = t;
  project.framework_version = version;
  project.target_dir = dir + "/" + name;
  return project;
}

}  // namespace kodra::testing
