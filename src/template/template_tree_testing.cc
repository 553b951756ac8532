/*
 * Renders whole projects into memory and checks their files against what a template should
 * produce. `render_project` does the rendering and returns a map from relative path to content,
 * from which the `expect_` functions work. JSON files go through a small strict parser that keeps
 * members in their written order, so that the checks can compare order too. Failures are reported
 * through GoogleTest, with the template, the version and in some checks the manager named in the
 * trace.
 */
#include "template/template_tree_testing.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "template/project.h"
#include "template/render_testing.h"

namespace kodra::testing {

// Contents are copied into the map before `scratch` goes out of scope, so callers do not depend on
// the directory living on. The keys are relative to the project, such as `src-kodra/Cargo.toml`.
Result<ProjectFiles> render_project(Template t, PackageManager manager, FrameworkVersion version,
                                    const std::string& name) {
  ScratchDir scratch;
  if (scratch.path().empty()) return fail("cannot create a scratch directory");
  Project project = make_project(t, manager, version, scratch.path(), name);
  Status rendered = render_into_target(project);
  if (!rendered) return fail(rendered.error());
  ProjectFiles files;
  for (const std::string& path : list_files(project.target_dir)) {
    files[path] = read_file(project.target_dir + "/" + path);
  }
  return files;
}

// The files expected whatever the template: five plus sixteen icons under version 1, which makes
// 21, and two more under version 2, which makes 23.
std::set<std::string> skeleton_paths(FrameworkVersion version) {
  std::set<std::string> paths = {
      "src-kodra/kodra.conf.json", "src-kodra/Cargo.toml",  "src-kodra/.gitignore",
      "src-kodra/build.rs",        "src-kodra/src/main.rs",
  };
  if (version == FrameworkVersion::kV2) {
    paths.insert("src-kodra/capabilities/default.json");
    paths.insert("src-kodra/src/lib.rs");
  }
  static constexpr const char* kIcons[] = {
      "32x32.png",
      "128x128.png",
      "128x128@2x.png",
      "icon.png",
      "icon.ico",
      "icon.icns",
      "Square30x30Logo.png",
      "Square44x44Logo.png",
      "Square71x71Logo.png",
      "Square89x89Logo.png",
      "Square107x107Logo.png",
      "Square142x142Logo.png",
      "Square150x150Logo.png",
      "Square284x284Logo.png",
      "Square310x310Logo.png",
      "StoreLogo.png",
  };
  for (const char* icon : kIcons) paths.insert(std::string("src-kodra/icons/") + icon);
  return paths;
}

void expect_tree(Template t, PackageManager manager, FrameworkVersion version,
                 const std::set<std::string>& template_paths) {
  SCOPED_TRACE(std::string(t.key()) + " with " + std::string(manager.name()) + " under v" +
               std::string(version.number()));
  Result<ProjectFiles> files = render_project(t, manager, version);
  // The error is read only when the check fails, since GoogleTest evaluates the streamed part in
  // that case alone. ASSERT leaves the function here, before `files` is dereferenced.
  ASSERT_TRUE(files.has_value()) << files.error().to_string();
  std::set<std::string> expected = skeleton_paths(version);
  expected.insert(template_paths.begin(), template_paths.end());
  // Two passes, one in each direction, name every missing and every unexpected path in one run;
  // comparing the two sets would not say as plainly what differs.
  for (const std::string& path : expected) {
    EXPECT_TRUE(files->contains(path)) << "missing: " << path;
  }
  for (const auto& [path, content] : *files) {
    EXPECT_TRUE(expected.contains(path)) << "unexpected: " << path;
  }
}

// With duplicate names the first one wins. The pointer leads into `members` and is good only as
// long as this value lives and is not changed. A value without members gives null.
const JsonValue* JsonValue::find(std::string_view key) const {
  for (const auto& [name, value] : members) {
    if (name == key) return &value;
  }
  return nullptr;
}

// Names come in the order of `members`, duplicates included, which lets a caller check the layout
// of a file as well as its content.
std::vector<std::string> JsonValue::keys() const {
  std::vector<std::string> names;
  for (const auto& member : members) names.push_back(member.first);
  return names;
}

namespace {

const char* kind_name(JsonValue::Kind kind) {
  switch (kind) {
    case JsonValue::kNull:
      return "<null>";
    case JsonValue::kBool:
      return "<bool>";
    case JsonValue::kNumber:
      return "<number>";
    case JsonValue::kString:
      return "<string>";
    case JsonValue::kArray:
      return "<array>";
    case JsonValue::kObject:
      return "<object>";
  }
  return "<?>";
}

// A recursive-descent parser around one cursor, `at_`. Each parse method starts with the cursor on
// the first character of its value, `parse_value` also accepting space before it, and on success
// leaves it just past the end. The first error ends the parse. The text is only viewed, so it must
// outlive the parser.
class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : text_(text) {}

  Result<JsonValue> document() {
    Result<JsonValue> value = parse_value(0);
    if (!value) return value;
    skip_space();
    // One document holds exactly one value: `{} x` is refused here, while space after the value is
    // fine.
    if (at_ != text_.size()) return error("trailing characters");
    return value;
  }

 private:
  // Deep enough for any configuration file, shallow enough to keep the stack small.
  static constexpr int kMaxDepth = 64;

  // The position is that of the cursor at the moment of the call, so moving the cursor before
  // reporting changes the byte that is named.
  std::unexpected<Error> error(const std::string& what) const {
    return fail("json: " + what + " at byte " + std::to_string(at_));
  }

  void skip_space() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }

  // Moves the cursor only on a full match. At the end of the text `substr` gives an empty view
  // instead of throwing, so no bounds check is needed. Only a prefix is compared: for `trueish`
  // this takes `true`, and the rest then fails in the caller.
  bool consume(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  Result<JsonValue> parse_value(int depth) {
    // The outermost value has depth 0 and each array or object adds one. A value at depth 64 is
    // still read and one at 65 is refused, which bounds the recursion.
    if (depth > kMaxDepth) return error("nesting too deep");
    skip_space();
    if (at_ >= text_.size()) return error("unexpected end");
    JsonValue value;
    char c = text_[at_];
    if (c == '{') return parse_object(depth);
    if (c == '[') return parse_array(depth);
    if (c == '"') {
      Result<std::string> text = parse_string();
      if (!text) return fail(text.error());
      value.kind = JsonValue::kString;
      value.text = std::move(*text);
      return value;
    }
    if (consume("true")) {
      value.kind = JsonValue::kBool;
      value.boolean = true;
      return value;
    }
    if (consume("false")) {
      value.kind = JsonValue::kBool;
      return value;
    }
    // Returns the value untouched, and so relies on a default `JsonValue` being of kind `kNull`.
    if (consume("null")) return value;
    if (c == '-' || (c >= '0' && c <= '9')) return parse_number();
    return error(std::string("unexpected character '") + c + "'");
  }

  // The number is checked but kept as written, not converted. Large values cannot overflow, and
  // `1.50` stays `1.50`.
  Result<JsonValue> parse_number() {
    std::size_t start = at_;
    auto digits = [&] {
      std::size_t from = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      return at_ - from;
    };
    // The read is within bounds, because `parse_value` comes here only after seeing a minus sign
    // or a digit at the cursor.
    if (text_[at_] == '-') ++at_;
    std::size_t int_start = at_;
    std::size_t int_digits = digits();
    if (int_digits == 0) return error("bad number");
    // `0` and `0.5` pass, while `01` is refused. Counting starts after the sign, so `-01` is
    // refused too.
    if (int_digits > 1 && text_[int_start] == '0') return error("leading zero");
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      // At least one digit must follow the point, so `1.` is an error; the same goes for the
      // exponent in `1e+`.
      if (digits() == 0) return error("bad fraction");
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (digits() == 0) return error("bad exponent");
    }
    JsonValue value;
    value.kind = JsonValue::kNumber;
    value.text = std::string(text_.substr(start, at_ - start));
    return value;
  }

  // Uses one to four bytes depending on the size of the code point. The caller has already ruled
  // out lone surrogates, and a joined pair cannot exceed 0x10FFFF, so four bytes suffice.
  static void append_utf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      // For 0xE9 the upper bits are 3 and the lower six 0x29, which gives the bytes C3 A9.
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  Result<std::uint32_t> hex4() {
    // This one check covers the four reads below.
    if (at_ + 4 > text_.size()) return error("short \\u escape");
    std::uint32_t code = 0;
    for (int i = 0; i < 4; ++i) {
      char h = text_[at_++];
      // Each digit moves the earlier ones up by four bits: `00e9` passes through 0, 0 and 0xE to
      // 0xE9.
      code <<= 4;
      if (h >= '0' && h <= '9') {
        code |= h - '0';
      } else if (h >= 'a' && h <= 'f') {
        code |= h - 'a' + 10;
      } else if (h >= 'A' && h <= 'F') {
        code |= h - 'A' + 10;
      } else {
        return error("bad \\u escape");
      }
    }
    return code;
  }

  // Must be called with the cursor on the opening quote, which is skipped unchecked. The result is
  // the decoded text without its quotes.
  Result<std::string> parse_string() {
    ++at_;  // the opening quote
    std::string out;
    while (true) {
      if (at_ >= text_.size()) return error("unterminated string");
      // Unsigned, because with a signed char the bytes of non-ASCII text would be negative and be
      // refused below as control characters. Such bytes are copied as they are, without checking
      // that they form valid UTF-8.
      unsigned char c = text_[at_];
      if (c == '"') {
        ++at_;
        return out;
      }
      if (c < 0x20) return error("control character in string");
      if (c != '\\') {
        out += static_cast<char>(c);
        ++at_;
        continue;
      }
      ++at_;
      if (at_ >= text_.size()) return error("unterminated escape");
      char e = text_[at_++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          Result<std::uint32_t> code = hex4();
          if (!code) return fail(code.error());
          if (*code >= 0xD800 && *code <= 0xDBFF) {
            if (!consume("\\u")) return error("lone surrogate");
            Result<std::uint32_t> low = hex4();
            if (!low) return fail(low.error());
            if (*low < 0xDC00 || *low > 0xDFFF) return error("bad surrogate pair");
            *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
          } else if (*code >= 0xDC00 && *code <= 0xDFFF) {
            return error("lone surrogate");
          }
          append_utf8(out, *code);
          break;
        }
        default:
          // Steps back so that the error names the byte of the unknown letter, not the one after
          // it.
          --at_;
          return error("bad escape");
      }
    }
  }

  Result<JsonValue> parse_array(int depth) {
    ++at_;
    JsonValue value;
    value.kind = JsonValue::kArray;
    skip_space();
    // An empty array is recognized only here. After a comma a value must follow, so `[1,]` fails
    // in `parse_value` on the bracket.
    if (consume("]")) return value;
    while (true) {
      Result<JsonValue> item = parse_value(depth + 1);
      if (!item) return item;
      value.items.push_back(std::move(*item));
      skip_space();
      if (consume("]")) return value;
      if (!consume(",")) return error("expected ',' or ']'");
    }
  }

  Result<JsonValue> parse_object(int depth) {
    ++at_;
    JsonValue value;
    value.kind = JsonValue::kObject;
    skip_space();
    if (consume("}")) return value;
    while (true) {
      skip_space();
      // Checked here because `parse_string` takes the quote for granted. It also refuses a comma
      // before the closing brace, as in `{"a":1,}`.
      if (at_ >= text_.size() || text_[at_] != '"') return error("expected a member name");
      Result<std::string> name = parse_string();
      if (!name) return fail(name.error());
      skip_space();
      if (!consume(":")) return error("expected ':'");
      Result<JsonValue> member = parse_value(depth + 1);
      if (!member) return member;
      // Appended without looking for an earlier member of the same name, so duplicates are kept in
      // written order.
      value.members.emplace_back(std::move(*name), std::move(*member));
      skip_space();
      if (consume("}")) return value;
      if (!consume(",")) return error("expected ',' or '}'");
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

// Flattens an object into pairs that compare and print easily. A member that is not a string shows
// only its kind: `true` becomes `<bool>`, so its actual value has to be checked separately.
std::vector<std::pair<std::string, std::string>> JsonValue::string_members() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [name, value] : members) {
    out.emplace_back(name, value.kind == kString ? value.text : kind_name(value.kind));
  }
  return out;
}

// The two markers let a caller compare in one step; a failed comparison then shows whether the
// member was absent or of another kind.
std::string JsonValue::string_at(std::string_view key) const {
  const JsonValue* value = find(key);
  if (value == nullptr) return "<missing>";
  if (value->kind != kString) return "<not a string>";
  return value->text;
}

Result<JsonValue> parse_json(std::string_view text) { return JsonParser(text).document(); }

std::string trace(Template t, FrameworkVersion version) {
  return std::string(t.key()) + " under v" + std::string(version.number());
}

// Reports with EXPECT because ASSERT needs a function that returns void. After a failure the
// caller goes on with an empty map and has to cope with files that are not there.
ProjectFiles render_or_fail(Template t, PackageManager manager, FrameworkVersion version,
                            const std::string& name) {
  Result<ProjectFiles> files = render_project(t, manager, version, name);
  EXPECT_TRUE(files.has_value()) << files.error().to_string();
  return files ? *files : ProjectFiles{};
}

// Each string is what precedes a script's name on the command line, so npm gives `npm run build`
// and yarn `yarn build`. The list is built on the first call and lives until the program ends,
// which keeps the returned reference valid.
const std::vector<std::pair<PackageManager, std::string>>& js_run_commands() {
  static const std::vector<std::pair<PackageManager, std::string>> kRunCommands = {
      {PackageManager::kPnpm, "pnpm"},   {PackageManager::kYarn, "yarn"},
      {PackageManager::kNpm, "npm run"}, {PackageManager::kDeno, "deno task"},
      {PackageManager::kBun, "bun run"},
  };
  return kRunCommands;
}

void expect_complete_files(Template t, PackageManager manager, FrameworkVersion version) {
  SCOPED_TRACE(trace(t, version) + " with " + std::string(manager.name()));
  for (const auto& [path, content] : render_or_fail(t, manager, version)) {
    // Images are binary and could contain the searched characters by chance.
    if (path.starts_with("src-kodra/icons/") || path.ends_with(".png")) continue;
    EXPECT_EQ(content.find("{%"), std::string::npos) << path;
    EXPECT_EQ(content.find("%}"), std::string::npos) << path;
    if (path.ends_with(".json")) {
      Result<JsonValue> json = parse_json(content);
      EXPECT_TRUE(json.has_value()) << path << ": " << json.error().to_string();
    }
  }
}

void expect_frontend_config(const FrontendCase& c, PackageManager manager, const std::string& run,
                            FrameworkVersion version) {
  SCOPED_TRACE(trace(c.t, version) + " with " + std::string(manager.name()));
  ProjectFiles files = render_or_fail(c.t, manager, version, "my-desk-app");
  // Indexing a path that was not rendered adds an empty string, which the parser refuses, so a
  // missing file ends in the ASSERT below.
  Result<JsonValue> config = parse_json(files["src-kodra/kodra.conf.json"]);
  ASSERT_TRUE(config.has_value()) << config.error().to_string();
  const JsonValue* build = config->find("build");
  ASSERT_NE(build, nullptr);
  const bool v2 = version == FrameworkVersion::kV2;
  Pairs expected;
  // The versions differ in the names of two members and in their order, and the comparison below
  // covers both.
  if (v2) {
    expected = {{"beforeDevCommand", run + c.dev_script},
                {"devUrl", "http://localhost:1420"},
                {"beforeBuildCommand", run + " build"},
                {"frontendDist", c.dist}};
  } else {
    expected = {{"beforeDevCommand", run + c.dev_script},
                {"beforeBuildCommand", run + " build"},
                {"devPath", "http://localhost:1420"},
                {"distDir", c.dist}};
    // Comes last, as in the file. `string_members` shows only the kind here; that the value is
    // true is checked further down.
    if (c.with_global) expected.emplace_back("withGlobalKodra", "<bool>");
  }
  EXPECT_EQ(build->string_members(), expected);
  // Version 1 keeps the global object's switch in "build", version 2 in "app".
  const JsonValue* app = config->find("app");
  // The "app" object must exist under version 2 and be absent under version 1. From here on
  // `holder` is not null, while `other` is null under version 1.
  ASSERT_EQ(app != nullptr, v2);
  const JsonValue* holder = v2 ? app : build;
  const JsonValue* other = v2 ? build : app;
  const JsonValue* with_global = holder->find("withGlobalKodra");
  if (c.with_global) {
    ASSERT_NE(with_global, nullptr);
    EXPECT_EQ(with_global->kind, JsonValue::kBool);
    EXPECT_TRUE(with_global->boolean);
  } else {
    EXPECT_EQ(with_global, nullptr);
  }
  // The switch must not turn up in the place that belongs to the other version.
  if (other != nullptr) {
    EXPECT_EQ(other->find("withGlobalKodra"), nullptr);
  }
}

void expect_package_manifest(const PackageCase& c, FrameworkVersion version) {
  SCOPED_TRACE(trace(c.t, version));
  ProjectFiles files = render_or_fail(c.t, PackageManager::kNpm, version, "my-desk-app");
  Result<JsonValue> json = parse_json(files["package.json"]);
  ASSERT_TRUE(json.has_value()) << json.error().to_string();
  // Compares the order of the top-level keys as well as the set of them.
  EXPECT_EQ(json->keys(), c.keys);
  EXPECT_EQ(json->string_at("name"), "my-desk-app");
  EXPECT_EQ(json->string_at("version"), "0.1.0");
  if (const JsonValue* priv = json->find("private")) {
    EXPECT_EQ(priv->kind, JsonValue::kBool);
    EXPECT_TRUE(priv->boolean);
  }
  // The keys above say which of these a template has.
  if (json->find("type")) {
    EXPECT_EQ(json->string_at("type"), "module");
  }
  if (json->find("description")) {
    EXPECT_EQ(json->string_at("description"), "");
  }
  if (json->find("license")) {
    EXPECT_EQ(json->string_at("license"), "MIT");
  }

  const bool v2 = version == FrameworkVersion::kV2;
  const std::string major = v2 ? "^2" : "^1";
  // The case lists only what is particular to its template. What the templates share is added here
  // in the order of the file, since the comparisons below are sensitive to order.
  Pairs scripts = c.scripts;
  scripts.emplace_back("kodra", "kodra");
  Pairs dependencies = c.dependencies;
  dependencies.emplace_back("@kodra-apps/api", major);
  if (v2) dependencies.emplace_back("@kodra-apps/plugin-opener", "^2");
  Pairs dev_dependencies = c.dev_dependencies;
  // The position of the CLI package among the development dependencies differs between templates,
  // and the case says which end it belongs to.
  if (c.cli_first) {
    dev_dependencies.insert(dev_dependencies.begin(), {"@kodra-apps/cli", major});
  } else {
    dev_dependencies.emplace_back("@kodra-apps/cli", major);
  }
  // When the object is missing, the result is a pair holding its key, so the failed comparison
  // names what was not there.
  auto members = [&](const char* key) {
    const JsonValue* object = json->find(key);
    return object ? object->string_members() : Pairs{{"<missing>", key}};
  };
  EXPECT_EQ(members("scripts"), scripts);
  EXPECT_EQ(members("dependencies"), dependencies);
  EXPECT_EQ(members("devDependencies"), dev_dependencies);
}

void expect_vite_config(const ViteCase& c, FrameworkVersion version) {
  SCOPED_TRACE(trace(c.t, version));
  // The map is a temporary, so the text is copied out of it rather than bound by reference.
  const std::string config = render_or_fail(c.t, PackageManager::kNpm, version)[c.file];
  auto contains = [&](const std::string& part) { return config.find(part) != std::string::npos; };
  // The plugin's import has to follow the first line directly. With an empty `plugin_import` only
  // that first line is required.
  EXPECT_TRUE(config.starts_with("import { defineConfig } from \"vite\";\n" + c.plugin_import))
      << config;
  for (const std::string& text : std::vector<std::string>{
           "export default defineConfig(async () => ({", "clearScreen: false,", "port: 1420,",
           "strictPort: true,", "ignored: [\"**/src-kodra/**\"],"}) {
    EXPECT_TRUE(contains(text)) << text;
  }
  if (c.plugin_use.empty()) {
    EXPECT_FALSE(contains("plugins:"));
    // The first import opens the file with no line break before it, so this finds only a second
    // one.
    EXPECT_FALSE(contains("\nimport "));
  } else {
    EXPECT_TRUE(contains(c.plugin_use)) << c.plugin_use;
  }
  const bool v2 = version == FrameworkVersion::kV2;
  const std::string host_line = "const host = process.env.KODRA_DEV_HOST;\n";
  const std::string expect_error = "// @ts-expect-error process is a nodejs global\n";
  // Comparing with `v2` works both ways: the text has to be present under version 2 and absent
  // under version 1.
  EXPECT_EQ(contains("KODRA_DEV_HOST"), v2);
  EXPECT_EQ(contains(host_line), v2);
  EXPECT_EQ(contains("host: host || false,"), v2);
  EXPECT_EQ(contains("protocol: \"ws\","), v2);
  EXPECT_EQ(contains("port: 1421,"), v2);
  EXPECT_EQ(contains("      : undefined,\n    watch: {"), v2);
  // The directive affects only the line after it, so it has to stand directly above the `host`
  // line. The next check also makes sure that it appears nowhere in the other cases.
  EXPECT_EQ(contains(expect_error + host_line), v2 && c.typed);
  EXPECT_EQ(contains("@ts-expect-error"), v2 && c.typed);
  // The conditional lines leave no blank line or half line behind under either version.
  EXPECT_FALSE(contains("\n\n\n"));
  // Under version 1 the two settings are neighbors; under version 2 the lines for the host have to
  // come between them.
  EXPECT_EQ(contains("strictPort: true,\n    watch: {"), !v2);
}

}  // namespace kodra::testing
