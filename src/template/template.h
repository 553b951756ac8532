// The eighteen UI templates: twelve base templates and six TypeScript variants. The member
// order is the order in which all templates are listed. `render` writes a whole project.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"

namespace kodra {

class Directory;
class EmbeddedAssets;
struct Project;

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
  static constexpr std::size_t kCount = 18;

  constexpr Template(Id id) : id_(id) {}  // NOLINT(google-explicit-constructor)
  constexpr operator Id() const { return id_; }  // NOLINT(google-explicit-constructor)

  static std::span<const Template> all();

  // The member whose key equals `text` byte for byte; otherwise the error names the text
  // and lists every key.
  static Result<Template> parse(std::string_view text);

  std::string_view key() const;
  Template base_template() const;
  // The entry of the template question; only base templates have one.
  std::optional<std::string> menu_label() const;

  // Writes the project from `store` into `into`, the open target directory, creating and
  // writing everything relative to it (see template/render.cc).
  Status render(const Project& project, const Directory& into, const EmbeddedAssets& store) const;
  Status render(const Project& project, const Directory& into) const;
  // The same into `project.target_dir`, which is created with its parents first.
  Status render(const Project& project, const EmbeddedAssets& store) const;
  Status render(const Project& project) const;

 private:
  Id id_;
};

// Every key, each green, joined with ", ".
std::string colored_template_list();

}  // namespace kodra
