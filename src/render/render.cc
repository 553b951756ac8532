#include "render/render.h"

#include "base/utf8.h"
#include "render/lte.h"
#include "render/manifest.h"
#include "render/output_name.h"
#include "render/project_variables.h"

namespace kodra {
namespace {

// Renders and writes one file of the skeleton or template directory; `rest` is its store
// path without the first component.
Status write_from_store(const EmbeddedAssets& store, std::string_view path, std::string_view rest,
                        const Project& project, const Directory& root,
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
  if (slash == std::string_view::npos) return root.write_file(*name, WriteMode::kTruncate, content);
  Result<Directory> directory = root.make_directories(rest.substr(0, slash));
  if (!directory) return fail(std::move(directory.error()));
  return directory->write_file(*name, WriteMode::kTruncate, content);
}

// Writes every listed file whose first path component is exactly `top`.
Status write_tree(const EmbeddedAssets& store, std::string_view top, const Project& project,
                  const Directory& root, const lte::Variables& variables) {
  for (std::string_view path : store.iter()) {
    // A top-level file has no directory to belong to.
    if (path.size() <= top.size() || !path.starts_with(top) || path[top.size()] != '/') continue;
    Status written =
        write_from_store(store, path, path.substr(top.size() + 1), project, root, variables);
    if (!written) return written;
  }
  return {};
}

Status copy_asset(const EmbeddedAssets& store, const std::string& asset,
                  const std::string& destination, const Directory& root) {
  std::optional<EmbeddedFile> file = store.get("_assets_/" + asset);
  if (!file) return fail("Failed to get asset file bytes: " + asset);
  const std::size_t slash = destination.rfind('/');
  if (slash == std::string::npos)
    return root.write_file(destination, WriteMode::kAppend, file->bytes());
  Result<Directory> directory =
      root.make_directories(std::string_view(destination).substr(0, slash));
  if (!directory) return fail(std::move(directory.error()));
  return directory->write_file(std::string_view(destination).substr(slash + 1), WriteMode::kAppend,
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

  Status written = write_tree(store, "_base_", project, into, *variables);
  if (!written) return written;
  written = write_tree(store, template_dir, project, into, *variables);
  if (!written) return written;
  for (const auto& [asset, destination] : manifest->files) {
    written = copy_asset(store, asset, destination, into);
    if (!written) return written;
  }
  return {};
}

}  // namespace kodra
