#include "lib/question_flow.h"

#include <algorithm>
#include <vector>

#include "base/paths.h"
#include "lib/name_rules.h"
#include "template/compatibility.h"
#include "template/flavor.h"

namespace kodra {
namespace {

constexpr std::string_view kProjectName = "Project name";
constexpr std::string_view kIdentifier = "Identifier";

// What the project's files cannot hold; the project name is also the target's path.
Status writable_value(std::string_view what, std::string_view value) {
  if (what == kProjectName) return writable_project_name(what, value);
  return writable_text(what, value);
}

// A validator, and the check of a value given on the command line, that refuse what the
// project's files cannot hold.
Prompter::Validator writable(std::string_view what) {
  return [what](std::string_view text) { return writable_value(what, text); };
}

Result<std::string> checked(std::string_view what, std::string value) {
  if (Status writable = writable_value(what, value); !writable) return fail(writable.error());
  return value;
}

// The project name, verbatim from the command line, else the default or typed.
Result<std::string> project_name(const CommandLineOptions& options, Prompter& prompter) {
  if (options.project_name) {
    // An empty name would be the working directory itself: a script's unset variable, most
    // likely, rather than a wish to have it emptied. An empty answer to the question takes
    // the default instead.
    if (options.project_name->empty()) {
      return fail("Project name should not be empty (\".\" is the current directory)");
    }
    return checked(kProjectName, *options.project_name);
  }
  if (options.yes) return std::string("kodra-app");
  return prompter.text("Project name", "kodra-app", writable(kProjectName));
}

// A valid project name is the package name without a question. The rule admits none of the
// characters that files cannot hold, so every package name it passes can be written.
Result<std::string> package_name(const std::string& project_name, bool yes, Prompter& prompter) {
  if (is_valid_package_name(project_name)) return project_name;
  std::string suggestion = derive_package_name(project_name);
  if (yes) {
    // Nobody is there to correct a suggestion the rule refuses.
    if (!is_valid_package_name(suggestion)) return fail(std::string(kPackageNameRejection));
    return suggestion;
  }
  return prompter.text("Package name", suggestion, [](std::string_view text) -> Status {
    if (is_valid_package_name(text)) return {};
    return fail(std::string(kPackageNameRejection));
  });
}

Result<std::string> identifier(const CommandLineOptions& options, const std::string& package,
                               Prompter& prompter) {
  if (options.identifier) return checked(kIdentifier, *options.identifier);
  std::string fallback = default_identifier(package);
  if (options.yes) return fallback;
  return prompter.text("Identifier", fallback, writable(kIdentifier));
}

// A non-empty target is used only with --force or a "yes", which is what allows emptying
// the directory examined here.
Result<ExaminedTarget> existing_target(const std::string& target_dir,
                                       const CommandLineOptions& options,
                                       const FlowContext& context) {
  Result<ExaminedTarget> examined = examine_target(target_dir);
  if (!examined) return fail(std::move(examined.error()));
  // Only entries seen here can be agreed to: what fills an empty directory later is not.
  if (examined->state != TargetState::kNonEmpty) return std::move(*examined);
  examined->may_empty = options.force;
  if (options.force) return std::move(*examined);
  if (options.yes) return fail(directory_not_empty());
  Result<bool> overwrite =
      context.prompter.confirm(overwrite_label(target_dir, context.cwd) +
                               " directory is not empty, do you want to overwrite?");
  if (!overwrite) return fail(std::move(overwrite.error()));
  if (!*overwrite) return fail(directory_not_empty());
  examined->may_empty = true;
  return std::move(*examined);
}

// The language family, then its package manager.
// Moves `wanted`, where the list holds it, to the front; the others keep their order.
template <typename T>
void move_to_front(std::vector<T>& list, T wanted) {
  auto found = std::find(list.begin(), list.end(), wanted);
  if (found != list.end()) std::rotate(list.begin(), found, found + 1);
}

Result<PackageManager> package_manager(const CommandLineOptions& options,
                                       const FlowContext& context) {
  if (options.manager) return *options.manager;

  std::vector<PackageManager> candidates;
  for (PackageManager manager : PackageManager::all()) {
    if (!options.ui_template ||
        options.ui_template->base_template().offered_by(manager.language())) {
      candidates.push_back(manager);
    }
  }
  std::vector<FrontendLanguage> families;
  for (FrontendLanguage family : FrontendLanguage::question_order()) {
    bool has_candidate = std::any_of(candidates.begin(), candidates.end(),
                                     [&](PackageManager m) { return m.language() == family; });
    if (has_candidate) families.push_back(family);
  }
  if (context.detected) move_to_front(families, context.detected->language());

  FrontendLanguage family = families.front();
  if (families.size() > 1 && !options.yes) {
    std::vector<std::string> labels;
    for (FrontendLanguage f : families) labels.push_back(f.label());
    Result<std::size_t> chosen =
        context.prompter.select("Choose which language to use for your frontend", labels);
    if (!chosen) return fail(std::move(chosen.error()));
    family = families[*chosen];
  }

  std::vector<PackageManager> managers = family.managers();
  if (context.detected) move_to_front(managers, *context.detected);
  if (managers.size() == 1 || options.yes) return managers.front();
  std::vector<std::string> names;
  for (PackageManager m : managers) names.emplace_back(m.name());
  Result<std::size_t> chosen = context.prompter.select("Choose your package manager", names);
  if (!chosen) return fail(std::move(chosen.error()));
  return managers[*chosen];
}

// The template, then its flavor where the manager offers one.
Result<Template> ui_template(const CommandLineOptions& options, PackageManager manager,
                             Prompter& prompter) {
  if (options.ui_template) return *options.ui_template;
  if (options.yes) return Template(Template::kVanilla);
  const std::vector<Template> offered = offered_templates(manager);
  std::vector<std::string> labels;
  for (Template offer : offered) {
    labels.push_back(offer.menu_label().value_or(std::string(offer.key())));
  }
  Result<std::size_t> chosen = prompter.select("Choose your UI template", labels);
  if (!chosen) return fail(std::move(chosen.error()));
  Template base = offered[*chosen];
  std::span<const Flavor> offered_flavors = flavors(base, manager);
  if (offered_flavors.empty()) return base;
  std::vector<std::string> flavor_labels;
  for (Flavor f : offered_flavors) flavor_labels.emplace_back(flavor_label(f));
  Result<std::size_t> flavor = prompter.select("Choose your UI flavor", flavor_labels);
  if (!flavor) return fail(std::move(flavor.error()));
  return apply_flavor(base, offered_flavors[*flavor]);
}

}  // namespace

Result<SettledProject> settle_project(const CommandLineOptions& options,
                                      const FlowContext& context) {
  Project project;
  project.framework_version = options.framework_version;

  // 1. The project name, and the target directory it names below the current one.
  Result<std::string> name = project_name(options, context.prompter);
  if (!name) return fail(std::move(name.error()));
  project.project_name = std::move(*name);
  project.target_dir = join_path(context.cwd, project.project_name);
  Status safe = refuse_unsafe_target(project.target_dir, context.cwd, context.home);
  if (!safe) return fail(std::move(safe.error()));

  // 2. The package name.
  Result<std::string> package = package_name(project.project_name, options.yes, context.prompter);
  if (!package) return fail(std::move(package.error()));
  project.package_name = std::move(*package);

  // 3. The identifier.
  Result<std::string> id = identifier(options, project.package_name, context.prompter);
  if (!id) return fail(std::move(id.error()));
  project.identifier = std::move(*id);

  // 4. What the target directory holds, and whether it may be emptied.
  Result<ExaminedTarget> target = existing_target(project.target_dir, options, context);
  if (!target) return fail(std::move(target.error()));

  // 5. The language family and the package manager.
  Result<PackageManager> manager = package_manager(options, context);
  if (!manager) return fail(std::move(manager.error()));
  project.manager = *manager;

  // 6. The template and its flavor.
  Result<Template> chosen = ui_template(options, project.manager, context.prompter);
  if (!chosen) return fail(std::move(chosen.error()));
  project.ui_template = *chosen;

  // 7. Whether the manager can generate the template at all.
  Status compatible = require_compatible(project.ui_template, project.manager);
  if (!compatible) return fail(std::move(compatible.error()));

  // 8. Whether the system can hold the names of the files that the template names after the
  // project, which only the template's choice settles.
  Status holdable = writable_derived_names(kProjectName, project);
  if (!holdable) return fail(std::move(holdable.error()));
  return SettledProject{std::move(project), std::move(*target)};
}

}  // namespace kodra
