#include "template/template.h"

#include "base/palette.h"

namespace kodra {
namespace {

struct TemplateInfo {
  std::string_view key;
  Template::Id base;
  std::string_view label_prefix;  // empty for flavored keys
  std::string_view home_page;     // empty for vanilla and flavored keys
};

constexpr TemplateInfo kTemplates[Template::kCount] = {
    {"vanilla", Template::kVanilla, "Vanilla", ""},
    {"vanilla-ts", Template::kVanilla, "", ""},
    {"vue", Template::kVue, "Vue - (", "https://vuejs.org/"},
    {"vue-ts", Template::kVue, "", ""},
    {"svelte", Template::kSvelte, "Svelte - (", "https://svelte.dev/"},
    {"svelte-ts", Template::kSvelte, "", ""},
    {"react", Template::kReact, "React - (", "https://react.dev/"},
    {"react-ts", Template::kReact, "", ""},
    {"solid", Template::kSolid, "Solid - (", "https://solidjs.com/"},
    {"solid-ts", Template::kSolid, "", ""},
    {"yew", Template::kYew, "Yew - (", "https://yew.rs/"},
    {"leptos", Template::kLeptos, "Leptos - (", "https://github.com/leptos-rs/leptos"},
    {"sycamore", Template::kSycamore, "Sycamore - (", "https://sycamore.dev/"},
    {"angular", Template::kAngular, "Angular - (", "https://angular.dev/"},
    {"preact", Template::kPreact, "Preact - (", "https://preactjs.com/"},
    {"preact-ts", Template::kPreact, "", ""},
    {"blazor", Template::kBlazor, "Blazor - (",
     "https://dotnet.microsoft.com/apps/aspnet/web-apps/blazor/"},
    {"dioxus", Template::kDioxus, "Dioxus - (", "https://dioxuslabs.com/"},
};

constexpr std::array<Template, Template::kCount> kAll = {
    Template::kVanilla,  Template::kVanillaTs, Template::kVue,    Template::kVueTs,
    Template::kSvelte,   Template::kSvelteTs,  Template::kReact,  Template::kReactTs,
    Template::kSolid,    Template::kSolidTs,   Template::kYew,    Template::kLeptos,
    Template::kSycamore, Template::kAngular,   Template::kPreact, Template::kPreactTs,
    Template::kBlazor,   Template::kDioxus,
};

}  // namespace

std::span<const Template> Template::all() { return kAll; }

std::string_view Template::key() const { return kTemplates[id_].key; }

Template Template::base_template() const { return kTemplates[id_].base; }

std::optional<std::string> Template::menu_label() const {
  const TemplateInfo& info = kTemplates[id_];
  if (info.label_prefix.empty()) return std::nullopt;
  std::string label(info.label_prefix);
  if (!info.home_page.empty()) {
    label += info.home_page;
    label += ")";
  }
  return label;
}

Result<Template> Template::parse(std::string_view text) {
  for (Template t : kAll) {
    if (t.key() == text) return t;
  }
  return fail(palette::paint({palette::kYellow}, text) +
              " is not a valid template. Valid templates are [" + colored_template_list() + "]");
}

std::string colored_template_list() {
  return palette::green_list(kAll, [](Template t) { return t.key(); });
}

}  // namespace kodra
