// The settled answers of one run, handed to rendering and to the closing report.
#pragma once

#include <memory>
#include <string>

#include "lib/target_dir.h"
#include "package_manager/package_manager.h"
#include "template/framework_version.h"
#include "template/template.h"

namespace kodra {

struct Project {
  std::string project_name;
  std::string package_name;
  std::string identifier;
  PackageManager manager = PackageManager::kPnpm;
  Template template_ = Template::kVanilla;  // flavor already applied
  FrameworkVersion framework_version = FrameworkVersion::kV2;
  std::string target_dir;  // absolute: the current directory joined with project_name
  // The target directory as the overwrite check found it, and whether it may be emptied;
  // shared so that the answers stay copyable.
  std::shared_ptr<ExaminedTarget> examined;
};

}  // namespace kodra
