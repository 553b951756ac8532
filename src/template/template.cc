/*
 * Answers questions about a template from one constant table, `kTemplates`. The accessors index it
 * directly with the member's id, so row i has to describe member i. Parsing and the lists for a
 * package manager instead walk `kAll`, which is drawn from the same table, and so keep its order.
 * Sets of tools and of language families are stored as bit masks, and a new template needs both an
 * enumerator and a row.
 */
#include "template/template.h"

#include <initializer_list>
#include <iterator>

#include "base/palette.h"
#include "base/rows.h"

namespace kodra {
namespace {

using Families = std::uint8_t;  // one bit per FrontendLanguage
using Tools = std::uint8_t;     // one bit per Tool

constexpr Families kNone = 0;
// `FrontendLanguage` values are bit positions, so they are shifted into masks here, and `in`
// shifts them back. `Families` has eight bits, which limits the positions to 0 through 7.
constexpr Families kRust = 1 << FrontendLanguage::kRust;
constexpr Families kJs = 1 << FrontendLanguage::kTypeScriptJavaScript;
constexpr Families kNet = 1 << FrontendLanguage::kDotNet;

// `Tool` values are single bits already and are joined without a shift: `kFrameworkCli` (1) and
// `kTrunk` (2) give 3.
constexpr Tools tools(std::initializer_list<Tool> list) {
  Tools set = 0;
  for (Tool tool : list) set |= static_cast<Tools>(tool);
  return set;
}

struct TemplateInfo {
  Template::Id id;
  std::string_view key;
  Template::Id base;
  std::optional<Template::Id> typescript;  // the "-ts" twin of a base template
  std::string_view menu_name;              // empty for flavored keys: the question never lists them
  std::string_view home_page;              // empty for vanilla, whose menu entry is its name alone
  Tools needs;
  // Offering is about the menu, accepting about what may be generated. The "-ts" rows are offered
  // by no family yet accepted by `kJs`, since they are reached through their base or by key.
  Families offered_by;
  Families accepted_by;
};

// clang-format off
constexpr TemplateInfo kTemplates[] = {
    {Template::kVanilla, "vanilla", Template::kVanilla, Template::kVanillaTs, "Vanilla", "",
     tools({Tool::kFrameworkCli}), kJs | kRust, kJs | kRust},
    {Template::kVanillaTs, "vanilla-ts", Template::kVanilla, {}, "", "", {}, kNone, kJs},
    {Template::kVue, "vue", Template::kVue, Template::kVueTs, "Vue", "https://vuejs.org/", {},
     kJs, kJs},
    {Template::kVueTs, "vue-ts", Template::kVue, {}, "", "", {}, kNone, kJs},
    {Template::kSvelte, "svelte", Template::kSvelte, Template::kSvelteTs, "Svelte",
     "https://svelte.dev/", {}, kJs, kJs},
    {Template::kSvelteTs, "svelte-ts", Template::kSvelte, {}, "", "", {}, kNone, kJs},
    {Template::kReact, "react", Template::kReact, Template::kReactTs, "React",
     "https://react.dev/", {}, kJs, kJs},
    {Template::kReactTs, "react-ts", Template::kReact, {}, "", "", {}, kNone, kJs},
    {Template::kSolid, "solid", Template::kSolid, Template::kSolidTs, "Solid",
     "https://solidjs.com/", {}, kJs, kJs},
    {Template::kSolidTs, "solid-ts", Template::kSolid, {}, "", "", {}, kNone, kJs},
    {Template::kYew, "yew", Template::kYew, {}, "Yew", "https://yew.rs/",
     tools({Tool::kFrameworkCli, Tool::kTrunk}), kRust, kRust},
    {Template::kLeptos, "leptos", Template::kLeptos, {}, "Leptos",
     "https://github.com/leptos-rs/leptos", tools({Tool::kFrameworkCli, Tool::kTrunk}), kRust,
     kRust},
    {Template::kSycamore, "sycamore", Template::kSycamore, {}, "Sycamore",
     "https://sycamore.dev/", tools({Tool::kFrameworkCli, Tool::kTrunk}), kRust, kRust},
    {Template::kAngular, "angular", Template::kAngular, {}, "Angular", "https://angular.dev/", {},
     kJs, kJs},
    {Template::kPreact, "preact", Template::kPreact, Template::kPreactTs, "Preact",
     "https://preactjs.com/", {}, kJs, kJs},
    {Template::kPreactTs, "preact-ts", Template::kPreact, {}, "", "", {}, kNone, kJs},
    {Template::kBlazor, "blazor", Template::kBlazor, {}, "Blazor",
     "https://dotnet.microsoft.com/apps/aspnet/web-apps/blazor/", tools({Tool::kDotnet}), kNet,
     kNet},
    {Template::kDioxus, "dioxus", Template::kDioxus, {}, "Dioxus", "https://dioxuslabs.com/",
     tools({Tool::kFrameworkCli, Tool::kDioxusCli}), kRust, kRust},
};
// clang-format on
static_assert(std::size(kTemplates) == Template::kCount && one_row_per_member(kTemplates));

// Has static storage, so the span that `Template::all` hands out stays valid for the whole run.
constexpr auto kAll = members_of<Template>(kTemplates);

bool in(Families families, FrontendLanguage family) { return (families >> family) & 1; }

}  // namespace

std::span<const Template> Template::all() { return kAll; }

std::string_view Template::key() const { return kTemplates[id_].key; }

// A base template names itself in its row, so calling this twice gives the same result as calling
// it once.
Template Template::base_template() const { return kTemplates[id_].base; }

// Empty for the "-ts" members themselves and for bases without a variant, such as yew or angular.
std::optional<Template> Template::typescript_twin() const {
  if (const std::optional<Id>& twin = kTemplates[id_].typescript) return Template(*twin);
  return std::nullopt;
}

std::optional<std::string> Template::menu_label() const {
  const TemplateInfo& info = kTemplates[id_];
  if (info.menu_name.empty()) return std::nullopt;
  std::string label(info.menu_name);
  // Vue's row gives its name followed by " - (", the home page and ")". Vanilla has no page and
  // stays a bare "Vanilla".
  if (!info.home_page.empty()) {
    label += " - (";
    label += info.home_page;
    label += ")";
  }
  return label;
}

// A tool is reported for its row whatever the manager; a row with `{}`, such as vue's, answers
// false for each tool.
bool Template::needs(Tool tool) const {
  return (kTemplates[id_].needs & static_cast<Tools>(tool)) != 0;
}

bool Template::offered_by(FrontendLanguage family) const {
  return in(kTemplates[id_].offered_by, family);
}

bool Template::accepted_by(FrontendLanguage family) const {
  return in(kTemplates[id_].accepted_by, family);
}

// No case folding or trimming takes place, so "React" and "vue " are both refused. The refused
// text appears in yellow in the message.
Result<Template> Template::parse(std::string_view text) {
  for (Template member : kAll) {
    if (member.key() == text) return member;
  }
  return fail(palette::paint({palette::kYellow}, text) +
              " is not a valid template. Valid templates are [" + colored_template_list() + "]");
}

// For cargo this gives vanilla, yew, leptos, sycamore and dioxus; for npm, seven base templates
// and no "-ts" member.
std::vector<Template> offered_templates(PackageManager manager) {
  std::vector<Template> offered;
  for (Template member : kAll) {
    if (member.offered_by(manager.language())) offered.push_back(member);
  }
  return offered;
}

// A JavaScript manager gets the six "-ts" members on top of the seven it offers, thirteen in all.
// For cargo and dotnet the list equals the offered one.
std::vector<Template> accepted_templates(PackageManager manager) {
  std::vector<Template> accepted;
  for (Template member : kAll) {
    if (member.accepted_by(manager.language())) accepted.push_back(member);
  }
  return accepted;
}

std::string colored_template_list() {
  return palette::green_list(kAll, [](Template member) { return member.key(); });
}

}  // namespace kodra
