#include "render/render.h"

#include <functional>
#include <map>
#include <string>

#include "base/paths.h"
#include "base/utf8.h"
#include "render/lte.h"
#include "render/manifest.h"
#include "render/output_name.h"
#include "render/project_variables.h"

namespace kodra {
namespace {

// What a render settles before it writes anything.
struct Settled {
  Manifest manifest;
  lte::Variables variables;
};

Result<Settled> settle(const Project& project, const EmbeddedAssets& store,
                       const std::string& template_dir) {
  std::optional<EmbeddedFile> manifest_file = store.get(template_dir + "/.manifest");
  if (!manifest_file) return fail("Failed to get manifest bytes");
  if (Status valid = validate_utf8(manifest_file->bytes()); !valid) {
    return fail(std::move(valid.error()));
  }
  Result<Manifest> manifest = Manifest::parse(manifest_file->bytes());
  if (!manifest) return fail(std::move(manifest.error()));

  // A store without the shared stylesheet gives templates that use it an empty one.
  std::string_view styles;
  if (std::optional<EmbeddedFile> css = store.get("_assets_/styles.css")) {
    styles = css->bytes();
    if (Status valid = validate_utf8(styles); !valid) return fail(std::move(valid.error()));
  }
  Result<lte::Variables> variables = template_variables(project, *manifest, styles);
  if (!variables) return fail(std::move(variables.error()));
  return Settled{std::move(*manifest), std::move(*variables)};
}

// The directories below the project that this render has made or entered, held open by
// their path, so that each is made and opened once rather than walked to again from the
// project for every file it holds. Each is made one component at a time, as
// Directory::make_directories makes them, never through a link.
class ProjectDirectories {
 public:
  explicit ProjectDirectories(const Directory& root) : root_(root) {}

  // The directory `relative`, "/"-separated below the project, made with its parents.
  Result<const Directory*> at(std::string_view relative) {
    const Directory* current = &root_;
    std::string path;
    for (std::string_view part : named_components(relative)) {
      if (!path.empty()) path += '/';
      path += part;
      auto found = opened_.find(path);
      if (found == opened_.end()) {
        Result<Directory> made = current->make_directories(part);
        if (!made) return fail(std::move(made.error()));
        found = opened_.emplace(path, std::move(*made)).first;
      }
      current = &found->second;
    }
    return current;
  }

 private:
  const Directory& root_;
  std::map<std::string, Directory, std::less<>> opened_;
};

// One file of the skeleton or the template directory that is written for the project: its
// store path, its directory relative to the target (as stored), and what the file-name rules
// make of its name.
struct PlannedFile {
  std::string_view path;
  std::string_view directory;
  OutputName output;
};

using PlannedFileVisitor = std::function<Status(const PlannedFile&)>;

// Hands every listed file whose first path component is exactly `top` and that is written
// for this project to `visit`, in listing order.
Status for_each_planned(const EmbeddedAssets& store, std::string_view top, const Project& project,
                        const PlannedFileVisitor& visit) {
  for (std::string_view path : store.iter()) {
    // A top-level file has no directory to belong to.
    if (path.size() <= top.size() || !path.starts_with(top) || path[top.size()] != '/') continue;
    const std::string_view rest = path.substr(top.size() + 1);
    const std::size_t slash = rest.rfind('/');
    const std::string_view stored_name =
        slash == std::string_view::npos ? rest : rest.substr(slash + 1);
    std::optional<OutputName> output =
        output_name(stored_name, project.manager, project.framework_version);
    if (!output) continue;
    const PlannedFile file{
        .path = path,
        .directory = slash == std::string_view::npos ? "" : rest.substr(0, slash),
        .output = std::move(*output)};
    if (Status visited = visit(file); !visited) return visited;
  }
  return {};
}

// Renders and writes one planned file: its content, then its name.
Status write_planned(const EmbeddedAssets& store, const PlannedFile& file,
                     ProjectDirectories& directories, const lte::Variables& variables) {
  std::optional<EmbeddedFile> stored = store.get(file.path);
  if (!stored) return fail("Failed to get template file bytes");
  std::string rendered_content;
  std::string_view content = stored->bytes();
  if (file.output.render_content) {
    Result<std::string> rendered = lte::render(content, variables);
    if (!rendered) return fail(std::move(rendered.error()));
    rendered_content = std::move(*rendered);
    content = rendered_content;
  }
  Result<std::string> name = lte::render(file.output.name, variables);
  if (!name) return fail(std::move(name.error()));

  // Directory components are taken as stored; a "/" that rendering put into the name does
  // not get a directory of its own.
  Result<const Directory*> directory = directories.at(file.directory);
  if (!directory) return fail(std::move(directory.error()));
  return (*directory)->write_file(*name, WriteMode::kTruncate, content);
}

Status copy_asset(const EmbeddedAssets& store, const std::string& asset,
                  const std::string& destination, ProjectDirectories& directories) {
  std::optional<EmbeddedFile> file = store.get("_assets_/" + asset);
  if (!file) return fail("Failed to get asset file bytes: " + asset);
  const std::size_t slash = destination.rfind('/');
  const std::string_view where = std::string_view(destination);
  Result<const Directory*> directory =
      directories.at(slash == std::string::npos ? "" : where.substr(0, slash));
  if (!directory) return fail(std::move(directory.error()));
  return (*directory)
      ->write_file(slash == std::string::npos ? where : where.substr(slash + 1), WriteMode::kAppend,
                   file->bytes());
}

std::string template_dir_of(const Project& project) {
  return "template-" + std::string(project.ui_template.key());
}

}  // namespace

Status render_project(const Project& project, const Directory& into, const EmbeddedAssets& store) {
  const std::string template_dir = template_dir_of(project);
  // Everything that can fail before a file is written is settled first, so such a failure
  // leaves the target directory as the caller prepared it.
  Result<Settled> settled = settle(project, store, template_dir);
  if (!settled) return fail(std::move(settled.error()));

  ProjectDirectories directories(into);
  const auto write = [&](const PlannedFile& file) {
    return write_planned(store, file, directories, settled->variables);
  };
  Status written = for_each_planned(store, "_base_", project, write);
  if (!written) return written;
  written = for_each_planned(store, template_dir, project, write);
  if (!written) return written;
  for (const auto& [asset, destination] : settled->manifest.files) {
    written = copy_asset(store, asset, destination, directories);
    if (!written) return written;
  }
  return {};
}

Result<std::vector<DerivedName>> derived_names(const Project& project,
                                               const EmbeddedAssets& store) {
  const std::string template_dir = template_dir_of(project);
  Result<Settled> settled = settle(project, store, template_dir);
  if (!settled) return fail(std::move(settled.error()));
  std::vector<DerivedName> names;
  const auto collect = [&](const PlannedFile& file) -> Status {
    Result<std::string> name = lte::render(file.output.name, settled->variables);
    if (!name) return fail(std::move(name.error()));
    if (*name != file.output.name) names.push_back({std::string(file.directory), std::move(*name)});
    return {};
  };
  for (std::string_view top : {std::string_view("_base_"), std::string_view(template_dir)}) {
    Status planned = for_each_planned(store, top, project, collect);
    if (!planned) return fail(std::move(planned.error()));
  }
  return names;
}

}  // namespace kodra
