// The seven package managers (build tools) a project can be driven with, and the three
// frontend language families that group them. Member order is the order of every list.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"
#include "template/template.h"

namespace kodra {

class PackageManager;

class FrontendLanguage {
 public:
  enum Id : std::uint8_t { kRust, kTypeScriptJavaScript, kDotNet };

  constexpr FrontendLanguage(Id id) : id_(id) {}  // NOLINT(google-explicit-constructor)
  constexpr operator Id() const { return id_; }    // NOLINT(google-explicit-constructor)

  // The order of the language question: TypeScript / JavaScript, Rust, .NET.
  static std::span<const FrontendLanguage> question_order();

  std::span<const PackageManager> managers() const;
  // The prefix, the manager names joined with ", ", and ")".
  std::string label() const;

 private:
  Id id_;
};

class PackageManager {
 public:
  enum Id : std::uint8_t { kCargo, kPnpm, kYarn, kNpm, kDeno, kBun, kDotnet };
  static constexpr std::size_t kCount = 7;

  constexpr PackageManager(Id id) : id_(id) {}  // NOLINT(google-explicit-constructor)
  constexpr operator Id() const { return id_; }  // NOLINT(google-explicit-constructor)

  static std::span<const PackageManager> all();

  // The manager whose name equals `text` byte for byte; otherwise the error names the text
  // and lists every manager.
  static Result<PackageManager> parse(std::string_view text);

  std::string_view name() const;
  std::string_view run_command() const;
  std::optional<std::string_view> install_command() const;
  FrontendLanguage language() const;
  std::span<const Template> offered_templates() const;
  std::span<const Template> accepted_templates() const;
  // pnpm, yarn and npm: the managers that run on Node.js itself.
  bool is_node() const;

 private:
  Id id_;
};

// Every manager name, each green, joined with ", ".
std::string colored_manager_list();

}  // namespace kodra
