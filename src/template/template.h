// The eighteen UI templates: twelve base templates and six TypeScript variants. The member
// order is the order in which all templates are listed. Every fact about a template (its
// key, base and TypeScript twin, menu entry, the tools its project needs, the language
// families that offer and accept it) is one row of the table in template.cc.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "package_manager/package_manager.h"

namespace kodra {

// Tools that a generated project needs on the machine beyond Rust itself, when its manager
// is not a JavaScript one (the JavaScript managers, deno and bun among them, bring the
// framework's CLI as a package of the project).
enum class Tool : std::uint8_t {
  kFrameworkCli = 1 << 0,  // the framework's command-line tool, installed with cargo
  kTrunk = 1 << 1,         // Trunk and the WebAssembly target
  kDioxusCli = 1 << 2,
  kDotnet = 1 << 3,
};

class Template {
 public:
  enum Id : std::uint8_t {
    kVanilla,
    kVanillaTs,
    kVue,
    kVueTs,
    kSvelte,
    kSvelteTs,
    kReact,
    kReactTs,
    kSolid,
    kSolidTs,
    kYew,
    kLeptos,
    kSycamore,
    kAngular,
    kPreact,
    kPreactTs,
    kBlazor,
    kDioxus,
  };
  static constexpr std::size_t kCount = kDioxus + 1;

  constexpr Template(Id id) : id_(id) {}         // NOLINT(google-explicit-constructor)
  constexpr operator Id() const { return id_; }  // NOLINT(google-explicit-constructor)

  static std::span<const Template> all();

  // The member whose key equals `text` byte for byte; otherwise the error names the text
  // and lists every key.
  static Result<Template> parse(std::string_view text);

  std::string_view key() const;
  Template base_template() const;
  // The "-ts" member of a base template that has one.
  std::optional<Template> typescript_twin() const;
  // The entry of the template question; only base templates have one.
  std::optional<std::string> menu_label() const;
  bool needs(Tool tool) const;
  // Whether the managers of `family` list it in the template question, and whether they
  // may generate it.
  bool offered_by(FrontendLanguage family) const;
  bool accepted_by(FrontendLanguage family) const;

 private:
  Id id_;
};

// The templates that `manager` lists in the template question, and those it may generate,
// in member order.
std::vector<Template> offered_templates(PackageManager manager);
std::vector<Template> accepted_templates(PackageManager manager);

// Every key, each green, joined with ", ".
std::string colored_template_list();

}  // namespace kodra
