/*
 * Fixed tables hold the facts about the package managers and their language families; a value of
 * either class is only an enum id, used as the row index into its table. Lookups by id index
 * directly, while parse goes the other way and scans the names. A family stores no list of its
 * managers: managers() filters them by their language field, and label() builds on that result.
 * The tables are constexpr, so nothing needs setting up before a call, and the spans and views
 * handed out stay valid for the whole program.
 */
#include "package_manager/package_manager.h"

#include <iterator>

#include "base/palette.h"
#include "base/rows.h"

namespace kodra {
namespace {

struct ManagerInfo {
  PackageManager::Id id;
  std::string_view name;
  FrontendLanguage::Id language;
  std::string_view run_command;
  std::string_view install_command;  // empty: none
  bool is_node;
};

// Row order must follow PackageManager::Id, because the accessors read kManagers[id_]: kYarn is 2,
// so its row is the third.
constexpr ManagerInfo kManagers[] = {
    {PackageManager::kCargo, "cargo", FrontendLanguage::kRust, "cargo", "", false},
    {PackageManager::kPnpm, "pnpm", FrontendLanguage::kTypeScriptJavaScript, "pnpm", "pnpm install",
     true},
    {PackageManager::kYarn, "yarn", FrontendLanguage::kTypeScriptJavaScript, "yarn", "yarn", true},
    {PackageManager::kNpm, "npm", FrontendLanguage::kTypeScriptJavaScript, "npm run", "npm install",
     true},
    {PackageManager::kDeno, "deno", FrontendLanguage::kTypeScriptJavaScript, "deno task",
     "deno install", false},
    {PackageManager::kBun, "bun", FrontendLanguage::kTypeScriptJavaScript, "bun run", "bun install",
     false},
    {PackageManager::kDotnet, "dotnet", FrontendLanguage::kDotNet, "cargo", "", false},
};

struct LanguageInfo {
  FrontendLanguage::Id id;
  std::string_view label_prefix;
  std::string_view filter_word;
};

constexpr LanguageInfo kLanguages[] = {
    {FrontendLanguage::kRust, "Rust - (", "rust"},
    {FrontendLanguage::kTypeScriptJavaScript, "TypeScript / JavaScript - (", "js"},
    {FrontendLanguage::kDotNet, ".NET - (", "net"},
};

// kCount is written as kDotnet + 1, so a member added after kDotnet needs that expression changed
// along with a new row.
static_assert(std::size(kManagers) == PackageManager::kCount && one_row_per_member(kManagers));
static_assert(std::size(kLanguages) == FrontendLanguage::kCount && one_row_per_member(kLanguages));

constexpr auto kAll = members_of<PackageManager>(kManagers);

// This order differs from the enum, where kRust is 0, so it can change without moving any table
// row.
constexpr FrontendLanguage kQuestionOrder[] = {FrontendLanguage::kTypeScriptJavaScript,
                                               FrontendLanguage::kRust, FrontendLanguage::kDotNet};

}  // namespace

std::span<const FrontendLanguage> FrontendLanguage::question_order() { return kQuestionOrder; }

std::vector<PackageManager> FrontendLanguage::managers() const {
  std::vector<PackageManager> members;
  for (PackageManager manager : kAll) {
    if (manager.language() == id_) members.push_back(manager);
  }
  return members;
}

std::string FrontendLanguage::label() const {
  // The prefix already ends with the opening bracket, so only names and the closing one are added:
  // kRust gives "Rust - (cargo)".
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

std::string_view FrontendLanguage::filter_word() const { return kLanguages[id_].filter_word; }

std::span<const PackageManager> PackageManager::all() { return kAll; }

Result<PackageManager> PackageManager::parse(std::string_view text) {
  for (PackageManager manager : kAll) {
    if (manager.name() == text) return manager;
  }
  // The words of this message, "mangers" included, are part of the output that scripts and
  // tests match.
  return fail(palette::paint({palette::kYellow}, text) +
              " is not a valid package manager. Valid package mangers are [" +
              colored_manager_list() + "]");
}

std::string_view PackageManager::name() const { return kManagers[id_].name; }
std::string_view PackageManager::run_command() const { return kManagers[id_].run_command; }

std::optional<std::string_view> PackageManager::install_command() const {
  std::string_view command = kManagers[id_].install_command;
  // An empty field comes back as nullopt, so a caller tests for a value and need not compare
  // strings.
  if (command.empty()) return std::nullopt;
  return command;
}

FrontendLanguage PackageManager::language() const { return kManagers[id_].language; }
bool PackageManager::is_node() const { return kManagers[id_].is_node; }

std::string colored_manager_list() {
  return palette::green_list(kAll, [](PackageManager manager) { return manager.name(); });
}

}  // namespace kodra
