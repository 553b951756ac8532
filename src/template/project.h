// The settled answers of one run: what rendering writes and what the closing report tells.
#pragma once

#include <string>

#include "package_manager/package_manager.h"
#include "template/framework_version.h"
#include "template/template.h"

namespace kodra {

struct Project {
  std::string project_name;
  std::string package_name;
  std::string identifier;
  PackageManager manager = PackageManager::kPnpm;
  Template ui_template = Template::kVanilla;  // flavor already applied
  FrameworkVersion framework_version = FrameworkVersion::kV2;
  std::string target_dir;  // absolute: the current directory joined with project_name
};

}  // namespace kodra
