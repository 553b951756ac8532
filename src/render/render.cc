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

// Renders and writes one file of the skeleton or template directory; `rest` is its store
// path without the first component.
Status write_from_store(const EmbeddedAssets& store, std::string_view path, std::string_view rest,
                        const Project& project, ProjectDirectories& directories,
                        const lte::Variables& variables) {
  const std::size_t slash = rest.rfind('/');
  const std::string_view stored_name =
      slash == std::string_view::npos ? rest : rest.substr(slash + 1);
  std::optional<OutputName> planned =
      output_name(stored_name, project.manager, project.framework_version);
  if (!planned) return {};

  std::optional<EmbeddedFile> file = store.get(path);
  if (!file) return fail("Failed to get template file bytes");
  std::string rendered_content;
  std::string_view content = file->bytes();
  if (planned->render_content) {
    Result<std::string> rendered = lte::render(content, variables);
    if (!rendered) return fail(std::move(rendered.error()));
    rendered_content = std::move(*rendered);
    content = rendered_content;
  }
  Result<std::string> name = lte::render(planned->name, variables);
  if (!name) return fail(std::move(name.error()));

  // Directory components are taken as stored; a "/" that rendering put into the name does
  // not get a directory of its own.
  Result<const Directory*> directory =
      directories.at(slash == std::string_view::npos ? "" : rest.substr(0, slash));
  if (!directory) return fail(std::move(directory.error()));
  return (*directory)->write_file(*name, WriteMode::kTruncate, content);
}

// Writes every listed file whose first path component is exactly `top`.
Status write_tree(const EmbeddedAssets& store, std::string_view top, const Project& project,
                  ProjectDirectories& directories, const lte::Variables& variables) {
  for (std::string_view path : store.iter()) {
    // A top-level file has no directory to belong to.
    if (path.size() <= top.size() || !path.starts_with(top) || path[top.size()] != '/') continue;
    Status written =
        write_from_store(store, path, path.substr(top.size() + 1), project, directories, variables);
    if (!written) return written;
  }
  return {};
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

}  // namespace

Status render_project(const Project& project, const Directory& into, const EmbeddedAssets& store) {
  const std::string template_dir = "template-" + std::string(project.ui_template.key());

  // Everything that can fail before a file is written is settled first, so such a failure
  // leaves the target directory as the caller prepared it.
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

  ProjectDirectories directories(into);
  Status written = write_tree(store, "_base_", project, directories, *variables);
  if (!written) return written;
  written = write_tree(store, template_dir, project, directories, *variables);
  if (!written) return written;
  for (const auto& [asset, destination] : manifest->files) {
    written = copy_asset(store, asset, destination, directories);
    if (!written) return written;
  }
  return {};
}

}  // namespace kodra
