#include "render/render.h"

#include <vector>

#include "base/paths.h"
#include "base/unicode_tables.h"
#include "base/utf8.h"
#include "template/template.h"

namespace kodra {
namespace {

constexpr std::string_view kVersionTags[] = {"v1", "v2"};

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A flag as the templates test it: lte takes "" and "false" for false.
std::string lte_flag(bool value) { return value ? "true" : "false"; }

// The project's PascalCase name. A project is named after the directory it lands in, as
// `dotnet new -o DIR` names it.
std::string pascal_name(const Project& project);

// Whether a "%(...)%" filter admits the file: the first version tag named decides the
// version, and the remaining words, if any, must name the manager or its language family.
bool filter_admits(std::string_view filter, PackageManager manager, FrameworkVersion version) {
  std::vector<std::string_view> words;
  for (std::size_t start = 0;;) {
    std::size_t dash = filter.find('-', start);
    words.push_back(filter.substr(start, dash - start));
    if (dash == std::string_view::npos) break;
    start = dash + 1;
  }
  auto named = [&words](std::string_view word) {
    for (std::string_view w : words) {
      if (w == word) return true;
    }
    return false;
  };
  for (std::string_view tag : kVersionTags) {
    if (named(tag)) {
      if (tag != version.tag()) return false;
      break;
    }
  }
  std::erase_if(words, [](std::string_view w) { return w == "v1" || w == "v2"; });
  return words.empty() || named(manager.name()) || named(manager.language().filter_word());
}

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

namespace {

std::string pascal_name(const Project& project) {
  std::string directory = directory_name(project.target_dir);
  if (directory.empty()) directory = project.project_name;
  return project_name_pascal_case(directory);
}

}  // namespace

std::string lib_name(std::string_view package_name) {
  // Rust takes a library's name only when it is an ASCII identifier, so a letter from beyond
  // ASCII becomes "_" like the "-": "über-app" builds as _ber_app_lib.
  std::string name;
  name.reserve(package_name.size() + 4);
  for (std::size_t pos = 0; pos < package_name.size();) {
    const Utf8Char c = decode_utf8(package_name.substr(pos));
    const bool kept = c.valid && c.code_point < 0x80 && c.code_point != '-';
    name += kept ? static_cast<char>(c.code_point) : '_';
    pos += c.length;
  }
  return name + "_lib";
}

std::string project_name_pascal_case(std::string_view project_name) {
  // Only ASCII bytes change, and no byte of a multi-byte UTF-8 sequence is ASCII, so
  // working on bytes treats every character the way it treats whole characters.
  std::string out;
  out.reserve(project_name.size());
  bool capitalize = false;
  for (std::size_t i = 0; i < project_name.size(); ++i) {
    const char c = project_name[i];
    if (i == 0) {
      out += ascii_upper(c);
    } else if (capitalize) {
      out += ascii_upper(c);
      capitalize = false;
    } else if (c == '-' || c == '_') {
      capitalize = true;
    } else {
      out += c;
    }
  }
  return out;
}

std::string csharp_namespace(std::string_view project_file_name) {
  std::string out;
  for (std::size_t start = 0; start <= project_file_name.size();) {
    std::size_t dot = project_file_name.find('.', start);
    if (dot == std::string_view::npos) dot = project_file_name.size();
    const std::string_view part = project_file_name.substr(start, dot - start);
    start = dot + 1;
    if (part.empty()) continue;
    if (!out.empty()) out += '.';
    for (std::size_t pos = 0; pos < part.size();) {
      // A byte that is no UTF-8 stands for a character of its own.
      const Utf8Char unit = decode_utf8(part.substr(pos), Malformed::kEachByte);
      const char32_t c = unit.code_point;
      const bool start_char = unit.valid && (c == '_' || unicode::is_csharp_identifier_start(c));
      const bool part_char = unit.valid && unicode::is_csharp_identifier_part(c);
      if (pos == 0 && !start_char && part_char) out += '_';
      if (part_char) {
        out.append(part.substr(pos, unit.length));
      } else {
        out.append(unit.valid && c > 0xFFFF ? "__" : "_");
      }
      pos += unit.length;
    }
  }
  return out.empty() ? "_" : out;
}

std::string project_file_argument(std::string_view project_file_name) {
  const std::string path = "src/" + std::string(project_file_name) + ".csproj";
  const bool quote = path.find(' ') != std::string::npos;
  std::string out;
  if (quote) out += "\\\"";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    } else {
      out += c;
    }
  }
  if (quote) out += "\\\"";
  return out;
}

lte::Variables manifest_variables(const Project& project) {
  const std::string pascal = pascal_name(project);
  return {
      {"pkg_manager_run_command", std::string(project.manager.run_command())},
      {"lib_name", lib_name(project.package_name)},
      {"package_name", project.package_name},
      {"project_name", project.project_name},
      {"identifier", project.identifier},
      {"project_name_pascal_case", pascal},
      {"project_file_argument", project_file_argument(pascal)},
      {"v1", lte_flag(project.framework_version == FrameworkVersion::kV1)},
      {"v2", lte_flag(project.framework_version == FrameworkVersion::kV2)},
  };
}

Result<lte::Variables> template_variables(const Project& project, const Manifest& manifest,
                                          std::string_view styles) {
  const lte::Variables for_manifest = manifest_variables(project);
  const std::pair<std::string_view, const std::optional<std::string>*> rendered[] = {
      {"before_dev_command", &manifest.before_dev_command},
      {"before_build_command", &manifest.before_build_command},
      {"dev_url", &manifest.dev_url},
      {"frontend_dist", &manifest.frontend_dist},
  };
  const std::string pascal = pascal_name(project);
  lte::Variables variables = {
      {"project_name", project.project_name},
      {"project_name_pascal_case", pascal},
      {"project_namespace", csharp_namespace(pascal)},
      {"package_name", project.package_name},
      {"identifier", project.identifier},
      {"with_global_kodra", lte_flag(manifest.with_global_kodra.value_or(false))},
      {"lib_name", lib_name(project.package_name)},
      {"styles", std::string(styles)},
      {"v1", lte_flag(project.framework_version == FrameworkVersion::kV1)},
      {"v2", lte_flag(project.framework_version == FrameworkVersion::kV2)},
  };
  // In this order, so that the first value that fails to render is the one reported.
  for (const auto& [name, value] : rendered) {
    Result<std::string> text = lte::render(value->value_or(""), for_manifest);
    if (!text) return fail(std::move(text.error()));
    variables.emplace(std::string(name), std::move(*text));
  }
  return variables;
}

std::optional<OutputName> output_name(std::string_view stored_name, PackageManager manager,
                                      FrameworkVersion version) {
  if (stored_name == ".manifest") return std::nullopt;
  std::string_view name = stored_name;
  if (name == "_gitignore") return OutputName{".gitignore", false};

  if (name.starts_with("%(")) {
    const std::size_t close = name.find(")%", 2);
    if (close != std::string_view::npos) {
      if (!filter_admits(name.substr(2, close - 2), manager, version)) return std::nullopt;
      name.remove_prefix(close + 2);
      name = name.substr(0, name.find(")%"));
    }
  }

  if (name.size() >= 4 && name.ends_with(".lte")) {
    name.remove_suffix(4);
    return OutputName{std::string(name), true};
  }
  return OutputName{std::string(name), false};
}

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
