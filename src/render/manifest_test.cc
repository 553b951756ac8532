#include "render/manifest.h"

#include <gtest/gtest.h>

#include <string>

namespace kodra {
namespace {

// Present fields only, in a fixed order, e.g. `devUrl=x; withGlobalKodra=true; files[a=b]`.
std::string dump(const Manifest& m) {
  std::string out;
  auto field = [&](const char* name, const std::optional<std::string>& value) {
    if (value) out += std::string(name) + "=" + *value + "; ";
  };
  field("beforeDevCommand", m.before_dev_command);
  field("beforeBuildCommand", m.before_build_command);
  field("devUrl", m.dev_url);
  field("frontendDist", m.frontend_dist);
  if (m.with_global_kodra)
    out += std::string("withGlobalKodra=") + (*m.with_global_kodra ? "true" : "false") + "; ";
  if (!m.files.empty()) {
    out += "files[";
    bool first = true;
    for (const auto& [asset, destination] : m.files) {
      if (!first) out += ", ";
      first = false;
      out += asset + "=" + destination;
    }
    out += "]";
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == ';')) out.pop_back();
  return out;
}

struct ParseCase {
  std::string text;
  std::string want;  // the dump, or the error message when `error` is set
  bool error = false;
};

void check(const std::vector<ParseCase>& cases) {
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.text));
    const Result<Manifest> got = Manifest::parse(c.text);
    if (c.error) {
      ASSERT_FALSE(got.has_value()) << dump(*got);
      EXPECT_EQ(got.error().to_string(), c.want);
    } else {
      ASSERT_TRUE(got.has_value()) << got.error().to_string();
      EXPECT_EQ(dump(*got), c.want);
    }
  }
}

TEST(ManifestTest, Records) {
  check({
      {"", ""},
      {"\n\n", ""},
      {"# licence header\n  # indented comment\n\n", ""},
      {"beforeDevCommand = trunk serve # local", "beforeDevCommand=trunk serve"},
      {"devUrl = b = c", "devUrl=b"},
      {"devUrl=http://localhost:1420\nfrontendDist = ../dist\n",
       "devUrl=http://localhost:1420; frontendDist=../dist"},
      {"beforeDevCommand = {% pkg_manager_run_command %} dev\n"
       "beforeBuildCommand = {% pkg_manager_run_command %} build",
       "beforeDevCommand={% pkg_manager_run_command %} dev; "
       "beforeBuildCommand={% pkg_manager_run_command %} build"},
      {"withGlobalKodra = true", "withGlobalKodra=true"},
      {"withGlobalKodra = false", "withGlobalKodra=false"},
      // Unknown keys outside the files section and lines without "=" are ignored.
      {"devURL = x\njusttext\n[other]\n[FILES]\nkodra.svg = a", ""},
      {"[files]\njusttext\nkodra.svg = src/assets/kodra.svg",
       "files[kodra.svg=src/assets/kodra.svg]"},
      {"  [files]\t\nstyles.css = styles.css", "files[styles.css=styles.css]"},
      {"[files] x\nkodra.svg = a", ""},
      {"[files] # assets\nkodra.svg = a", "files[kodra.svg=a]"},
      // The files section never closes, and the known keys work inside it too.
      {"[files]\na = 1\n[other]\nb = 2\ndevUrl = x\nwithGlobalKodra = true",
       "devUrl=x; withGlobalKodra=true; files[a=1, b=2]"},
      // Later lines replace earlier ones.
      {"[files]\nkodra.svg = a\nkodra.svg = b", "files[kodra.svg=b]"},
      {"devUrl = a\ndevUrl = b\nwithGlobalKodra = true\nwithGlobalKodra = false",
       "devUrl=b; withGlobalKodra=false"},
      // Keys are matched exactly.
      {"DevUrl = x\nfrontenddist = y", ""},
      {"devUrl=b#c=d\n[files]\nx=y=z#w", "devUrl=b; files[x=y]"},
  });
}

TEST(ManifestTest, LineEndingsAndWhiteSpace) {
  const std::string lf = "# header\ndevUrl = http://localhost:1420\n\n[files]\nkodra.svg = a.svg\n";
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const Result<Manifest> from_lf = Manifest::parse(lf);
  const Result<Manifest> from_crlf = Manifest::parse(crlf);
  ASSERT_TRUE(from_lf.has_value());
  ASSERT_TRUE(from_crlf.has_value());
  EXPECT_EQ(dump(*from_lf), "devUrl=http://localhost:1420; files[kodra.svg=a.svg]");
  EXPECT_EQ(*from_crlf, *from_lf);

  check({
      // Unicode white space (NBSP, NEL, ideographic space, em space, line separator) is
      // trimmed at both ends but kept inside.
      {"\xC2\xA0"
       "devUrl\xE3\x80\x80=\xE2\x80\x83"
       "a\xC2\xA0"
       "b\xE2\x80\xA8\xC2\x85",
       "devUrl=a\xC2\xA0"
       "b"},
      {"[files]\xE2\x80\xAF\r", ""},
      {"[files]\xE2\x80\xAF\r\nx = y", "files[x=y]"},
      // Not white space: ZERO WIDTH SPACE and a lone NEL byte stay part of the key.
      {"devUrl\xE2\x80\x8B = x", ""},
      {"devUrl = x\x85", "devUrl=x\x85"},
      {"devUrl = \xE2\x80\x83", "parsing manifest: value is empty in line 1", true},
  });
}

TEST(ManifestTest, Errors) {
  check({
      {"# one\n\n# three\n\n= value", "parsing manifest: key is empty in line 5", true},
      {"key =", "parsing manifest: value is empty in line 1", true},
      {"\n\nkey = # note", "parsing manifest: value is empty in line 3", true},
      {"[files]\r\n\r\nkodra.svg =\r\n", "parsing manifest: value is empty in line 3", true},
      // The key is checked before the value.
      {"=", "parsing manifest: key is empty in line 1", true},
      {"  = # nothing", "parsing manifest: key is empty in line 1", true},
      // A value that starts after a second "=" is empty.
      {"devUrl = = x", "parsing manifest: value is empty in line 1", true},
      {"withGlobalKodra = True", "provided string was not `true` or `false`", true},
      {"withGlobalKodra = yes\n= x", "provided string was not `true` or `false`", true},
      {"[files]\nwithGlobalKodra = 1", "provided string was not `true` or `false`", true},
      // The first error wins, wherever it is.
      {"devUrl = a\n=\nx =", "parsing manifest: key is empty in line 2", true},
      {"[files]\na = b\n\n\n\nc =", "parsing manifest: value is empty in line 6", true},
  });
}

// The caller validates UTF-8 first, but stray bytes must still parse without harm.
TEST(ManifestTest, ToleratesBytesThatAreNotUtf8) {
  check({
      {"devUrl = \xFF\xE2\x80", "devUrl=\xFF\xE2\x80"},
      {"\xF0\x9F = \xC3", "", false},
      {"[files]\n\xED\xA0\x80 = \xC0", "files[\xED\xA0\x80=\xC0]"},
  });
}

}  // namespace
}  // namespace kodra
