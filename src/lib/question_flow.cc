#include "lib/question_flow.h"

#include <algorithm>
#include <vector>

#include "base/paths.h"
#include "lib/name_rules.h"
#include "lib/target_dir.h"
#include "template/compatibility.h"
#include "template/flavor.h"

namespace kodra {
namespace {

using Flow = std::unexpected<Ending>;

constexpr std::string_view kProjectName = "Project name";
constexpr std::string_view kIdentifier = "Identifier";

Flow ending(const Error& error) { return Flow(Ending::from(error)); }

bool contains(std::span<const PackageManager> managers, PackageManager manager) {
  return std::find(managers.begin(), managers.end(), manager) != managers.end();
}

bool offers(PackageManager manager, Template base) {
  auto offered = manager.offered_templates();
  return std::find(offered.begin(), offered.end(), base) != offered.end();
}

// A validator, and the check of a value given on the command line, that refuse what the
// project's files cannot hold.
Prompter::Validator writable(std::string_view what) {
  return [what](std::string_view text) { return unwritable_character(what, text); };
}

Result<std::string> checked(std::string_view what, std::string value) {
  if (std::optional<std::string> refused = unwritable_character(what, value)) {
    return fail(std::move(*refused));
  }
  return value;
}

// Step 2: the project name, verbatim from the command line, else the default or typed.
Result<std::string> project_name(const CommandLineOptions& options, Prompter& prompter) {
  if (options.project_name) return checked(kProjectName, *options.project_name);
  if (options.yes) return std::string("kodra-app");
  return prompter.text("Project name", "kodra-app", writable(kProjectName));
}

// Step 3: a valid project name is the package name without a question. The rule admits none
// of the characters that files cannot hold, so every package name it passes can be written.
Result<std::string> package_name(const std::string& project_name, bool yes, Prompter& prompter) {
  if (is_valid_package_name(project_name)) return project_name;
  std::string suggestion = derive_package_name(project_name);
  if (yes) {
    // Nobody is there to correct a suggestion the rule refuses.
    if (!is_valid_package_name(suggestion)) return fail(std::string(kPackageNameRejection));
    return suggestion;
  }
  return prompter.text("Package name", suggestion,
                       [](std::string_view text) -> std::optional<std::string> {
                         if (is_valid_package_name(text)) return std::nullopt;
                         return std::string(kPackageNameRejection);
                       });
}

// Step 4.
Result<std::string> identifier(const CommandLineOptions& options, const std::string& package,
                               Prompter& prompter) {
  if (options.identifier) return checked(kIdentifier, *options.identifier);
  std::string fallback = default_identifier(package);
  if (options.yes) return fallback;
  return prompter.text("Identifier", fallback, writable(kIdentifier));
}

// Step 5: a non-empty target is used only with --force or a "yes", which is what allows
// emptying the directory examined here.
std::expected<void, Ending> existing_target(Project& project, const CommandLineOptions& options,
                                            const FlowContext& context) {
  Result<ExaminedTarget> examined = examine_target(project.target_dir);
  if (!examined) return ending(examined.error());
  project.examined = std::make_shared<ExaminedTarget>(std::move(*examined));
  // Only entries seen here can be agreed to: what fills an empty directory later is not.
  const TargetState state = project.examined->state;
  if (state != TargetState::kNonEmpty) return {};
  project.examined->may_empty = options.force;
  if (options.force) return {};
  Ending cancelled{.status = 1, .err = std::string(kDirectoryNotEmptyCancelled)};
  if (options.yes) return Flow(std::move(cancelled));
  Result<bool> overwrite =
      context.prompter.confirm(overwrite_label(project.target_dir, context.cwd) +
                               " directory is not empty, do you want to overwrite?");
  if (!overwrite) return ending(overwrite.error());
  if (!*overwrite) return Flow(std::move(cancelled));
  project.examined->may_empty = true;
  return {};
}

// Step 6: the language family, then its package manager.
Result<PackageManager> package_manager(const CommandLineOptions& options,
                                       const FlowContext& context) {
  if (options.manager) return *options.manager;

  std::vector<PackageManager> candidates;
  for (PackageManager manager : PackageManager::all()) {
    if (!options.template_ || offers(manager, options.template_->base_template())) {
      candidates.push_back(manager);
    }
  }
  std::vector<FrontendLanguage> families;
  for (FrontendLanguage family : FrontendLanguage::question_order()) {
    bool has_candidate = std::any_of(candidates.begin(), candidates.end(), [&](PackageManager m) {
      return contains(family.managers(), m);
    });
    if (has_candidate) families.push_back(family);
  }
  if (context.detected) {
    std::stable_partition(families.begin(), families.end(), [&](FrontendLanguage family) {
      return contains(family.managers(), *context.detected);
    });
  }

  FrontendLanguage family = families.front();
  if (families.size() > 1 && !options.yes) {
    std::vector<std::string> labels;
    for (FrontendLanguage f : families) labels.push_back(f.label());
    Result<std::size_t> chosen =
        context.prompter.select("Choose which language to use for your frontend", labels);
    if (!chosen) return fail(std::move(chosen.error()));
    family = families[*chosen];
  }

  std::vector<PackageManager> managers(family.managers().begin(), family.managers().end());
  if (context.detected) {
    std::stable_partition(managers.begin(), managers.end(),
                          [&](PackageManager m) { return m == *context.detected; });
  }
  if (managers.size() == 1 || options.yes) return managers.front();
  std::vector<std::string> names;
  for (PackageManager m : managers) names.emplace_back(m.name());
  Result<std::size_t> chosen = context.prompter.select("Choose your package manager", names);
  if (!chosen) return fail(std::move(chosen.error()));
  return managers[*chosen];
}

// Step 7: the template, then its flavor where the manager offers one.
Result<Template> ui_template(const CommandLineOptions& options, PackageManager manager,
                             Prompter& prompter) {
  if (options.template_) return *options.template_;
  if (options.yes) return Template(Template::kVanilla);
  auto offered = manager.offered_templates();
  std::vector<std::string> labels;
  for (Template t : offered) labels.push_back(t.menu_label().value_or(std::string(t.key())));
  Result<std::size_t> chosen = prompter.select("Choose your UI template", labels);
  if (!chosen) return fail(std::move(chosen.error()));
  Template base = offered[*chosen];
  std::span<const Flavor> offered_flavors = flavors(base, manager);
  if (offered_flavors.empty()) return base;
  std::vector<std::string> flavor_names;
  for (Flavor f : offered_flavors) flavor_names.emplace_back(display(f));
  Result<std::size_t> flavor = prompter.select("Choose your UI flavor", flavor_names);
  if (!flavor) return fail(std::move(flavor.error()));
  return apply_flavor(base, offered_flavors[*flavor]);
}

}  // namespace

std::expected<Project, Ending> settle_project(const CommandLineOptions& options,
                                              const FlowContext& context) {
  Project project;
  project.framework_version = options.framework_version;

  Result<std::string> name = project_name(options, context.prompter);
  if (!name) return ending(name.error());
  project.project_name = std::move(*name);
  project.target_dir = join_path(context.cwd, project.project_name);

  Result<std::string> package = package_name(project.project_name, options.yes, context.prompter);
  if (!package) return ending(package.error());
  project.package_name = std::move(*package);

  Result<std::string> id = identifier(options, project.package_name, context.prompter);
  if (!id) return ending(id.error());
  project.identifier = std::move(*id);

  if (auto checked = existing_target(project, options, context); !checked) {
    return Flow(std::move(checked.error()));
  }

  Result<PackageManager> manager = package_manager(options, context);
  if (!manager) return ending(manager.error());
  project.manager = *manager;

  Result<Template> t = ui_template(options, project.manager, context.prompter);
  if (!t) return ending(t.error());
  project.template_ = *t;

  if (std::optional<std::string> message =
          check_compatibility(project.template_, project.manager)) {
    return Flow(Ending{.status = 1, .err = std::move(*message)});
  }
  return project;
}

}  // namespace kodra
