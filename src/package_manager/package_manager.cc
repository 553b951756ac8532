#include "package_manager/package_manager.h"

#include <array>

#include "base/palette.h"

namespace kodra {
namespace {

constexpr Template kCargoTemplates[] = {Template::kVanilla, Template::kYew, Template::kLeptos,
                                        Template::kSycamore, Template::kDioxus};
constexpr Template kJsOffered[] = {Template::kVanilla, Template::kVue,   Template::kSvelte,
                                   Template::kReact,   Template::kSolid, Template::kAngular,
                                   Template::kPreact};
constexpr Template kJsAccepted[] = {Template::kVanilla, Template::kVanillaTs, Template::kVue,
                                    Template::kVueTs,   Template::kSvelte,    Template::kSvelteTs,
                                    Template::kReact,   Template::kReactTs,   Template::kSolid,
                                    Template::kSolidTs, Template::kAngular,   Template::kPreact,
                                    Template::kPreactTs};
constexpr Template kDotnetTemplates[] = {Template::kBlazor};

struct ManagerInfo {
  std::string_view name;
  FrontendLanguage::Id language;
  std::string_view run_command;
  std::string_view install_command;  // empty: none
  std::span<const Template> offered;
  std::span<const Template> accepted;
};

constexpr ManagerInfo kManagers[PackageManager::kCount] = {
    {"cargo", FrontendLanguage::kRust, "cargo", "", kCargoTemplates, kCargoTemplates},
    {"pnpm", FrontendLanguage::kTypeScriptJavaScript, "pnpm", "pnpm install", kJsOffered,
     kJsAccepted},
    {"yarn", FrontendLanguage::kTypeScriptJavaScript, "yarn", "yarn", kJsOffered, kJsAccepted},
    {"npm", FrontendLanguage::kTypeScriptJavaScript, "npm run", "npm install", kJsOffered,
     kJsAccepted},
    {"deno", FrontendLanguage::kTypeScriptJavaScript, "deno task", "deno install", kJsOffered,
     kJsAccepted},
    {"bun", FrontendLanguage::kTypeScriptJavaScript, "bun run", "bun install", kJsOffered,
     kJsAccepted},
    {"dotnet", FrontendLanguage::kDotNet, "cargo", "", kDotnetTemplates, kDotnetTemplates},
};

constexpr std::array<PackageManager, PackageManager::kCount> kAll = {
    PackageManager::kCargo, PackageManager::kPnpm, PackageManager::kYarn,  PackageManager::kNpm,
    PackageManager::kDeno,  PackageManager::kBun,  PackageManager::kDotnet};

constexpr PackageManager kRustManagers[] = {PackageManager::kCargo};
constexpr PackageManager kJsManagers[] = {PackageManager::kPnpm, PackageManager::kYarn,
                                          PackageManager::kNpm, PackageManager::kDeno,
                                          PackageManager::kBun};
constexpr PackageManager kDotnetManagers[] = {PackageManager::kDotnet};

struct LanguageInfo {
  std::string_view label_prefix;
  std::span<const PackageManager> managers;
};

constexpr LanguageInfo kLanguages[] = {
    {"Rust - (", kRustManagers},
    {"TypeScript / JavaScript - (", kJsManagers},
    {".NET - (", kDotnetManagers},
};

constexpr FrontendLanguage kQuestionOrder[] = {FrontendLanguage::kTypeScriptJavaScript,
                                               FrontendLanguage::kRust, FrontendLanguage::kDotNet};

}  // namespace

std::span<const FrontendLanguage> FrontendLanguage::question_order() { return kQuestionOrder; }

std::span<const PackageManager> FrontendLanguage::managers() const {
  return kLanguages[id_].managers;
}

std::string FrontendLanguage::label() const {
  std::string label(kLanguages[id_].label_prefix);
  bool first = true;
  for (PackageManager manager : managers()) {
    if (!first) label += ", ";
    first = false;
    label += manager.name();
  }
  label += ")";
  return label;
}

std::span<const PackageManager> PackageManager::all() { return kAll; }

Result<PackageManager> PackageManager::parse(std::string_view text) {
  for (PackageManager manager : kAll) {
    if (manager.name() == text) return manager;
  }
  // "mangers" is how the message has always read; scripts may match on it.
  return fail(palette::paint({palette::kYellow}, text) +
              " is not a valid package manager. Valid package mangers are [" +
              colored_manager_list() + "]");
}

std::string_view PackageManager::name() const { return kManagers[id_].name; }
std::string_view PackageManager::run_command() const { return kManagers[id_].run_command; }

std::optional<std::string_view> PackageManager::install_command() const {
  std::string_view command = kManagers[id_].install_command;
  if (command.empty()) return std::nullopt;
  return command;
}

FrontendLanguage PackageManager::language() const { return kManagers[id_].language; }
std::span<const Template> PackageManager::offered_templates() const {
  return kManagers[id_].offered;
}
std::span<const Template> PackageManager::accepted_templates() const {
  return kManagers[id_].accepted;
}

bool PackageManager::is_node() const { return id_ == kPnpm || id_ == kYarn || id_ == kNpm; }

std::string colored_manager_list() {
  return palette::green_list(kAll, [](PackageManager manager) { return manager.name(); });
}

}  // namespace kodra
