// The seven package managers (build tools) a project can be driven with, and the three
// frontend language families that group them. Member order is the order of every list; each
// manager's row in package_manager.cc names its family, the one place that fact is kept.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace kodra {

class PackageManager;

class FrontendLanguage {
 public:
  enum Id : std::uint8_t { kRust, kTypeScriptJavaScript, kDotNet };
  static constexpr std::size_t kCount = kDotNet + 1;

  constexpr FrontendLanguage(Id id) : id_(id) {}  // NOLINT(google-explicit-constructor)
  constexpr operator Id() const { return id_; }   // NOLINT(google-explicit-constructor)

  // The order of the language question: TypeScript / JavaScript, Rust, .NET.
  static std::span<const FrontendLanguage> question_order();

  // The managers of the family, in member order.
  std::vector<PackageManager> managers() const;
  // The prefix, the manager names joined with ", ", and ")".
  std::string label() const;
  // The word that names the whole family in a file-name filter of the template tree:
  // "rust", "js" or "net".
  std::string_view filter_word() const;

 private:
  Id id_;
};

class PackageManager {
 public:
  enum Id : std::uint8_t { kCargo, kPnpm, kYarn, kNpm, kDeno, kBun, kDotnet };
  static constexpr std::size_t kCount = kDotnet + 1;

  constexpr PackageManager(Id id) : id_(id) {}   // NOLINT(google-explicit-constructor)
  constexpr operator Id() const { return id_; }  // NOLINT(google-explicit-constructor)

  static std::span<const PackageManager> all();

  // The manager whose name equals `text` byte for byte; otherwise the error names the text
  // and lists every manager.
  static Result<PackageManager> parse(std::string_view text);

  std::string_view name() const;
  std::string_view run_command() const;
  std::optional<std::string_view> install_command() const;
  FrontendLanguage language() const;
  // pnpm, yarn and npm: the managers that run on Node.js itself.
  bool is_node() const;

 private:
  Id id_;
};

// Every manager name, each green, joined with ", ".
std::string colored_manager_list();

}  // namespace kodra
