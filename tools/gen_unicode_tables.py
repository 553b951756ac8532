#!/usr/bin/env python3
"""Writes src/base/unicode_tables.cc from the Unicode Character Database files.

Usage: gen_unicode_tables.py [UCD_DIR] [OUTPUT]
UCD_DIR defaults to /usr/share/unicode (Debian's unicode-data package), OUTPUT to
src/base/unicode_tables.cc beside this script's repository. The result is committed; run this
again only when moving to a new Unicode version.
"""

import os
import re
import shutil
import subprocess
import sys

MAX_CODE_POINT = 0x10FFFF
MAX_LOWER_LENGTH = 3


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                yield [field.strip() for field in line.split(";")]


def parse_range(text):
    if ".." in text:
        first, last = text.split("..")
        return int(first, 16), int(last, 16)
    value = int(text, 16)
    return value, value


def property_points(path, name):
    points = set()
    for fields in read_lines(path):
        if fields[1] == name:
            first, last = parse_range(fields[0])
            points.update(range(first, last + 1))
    return points


def unicode_data(path):
    """Yields (code point, fields) for every code point, expanding <..., First>/<..., Last>."""
    pending_first = None
    for fields in read_lines(path):
        code = int(fields[0], 16)
        name = fields[1]
        if name.endswith(", First>"):
            pending_first = code
            continue
        if name.endswith(", Last>"):
            for c in range(pending_first, code + 1):
                yield c, fields
            pending_first = None
            continue
        yield code, fields


def version_of(path):
    with open(path, encoding="utf-8") as f:
        match = re.match(r"#\s*\S+-(\d+\.\d+\.\d+)\.txt", f.readline())
    if not match:
        sys.exit(f"cannot read the Unicode version from {path}")
    return match.group(1)


def to_ranges(points):
    ranges = []
    for c in sorted(points):
        if ranges and ranges[-1][1] == c - 1:
            ranges[-1][1] = c
        else:
            ranges.append([c, c])
    return ranges


def to_runs(mapping):
    """Groups single-code-point mappings into non-overlapping runs of equal delta.

    A run covers first, first + stride, ..., last and maps each c to c + delta; no other mapped
    code point lies inside [first, last], so runs can be searched by their first code point.
    """
    runs = []
    for c in sorted(mapping):
        delta = mapping[c] - c
        if runs:
            run = runs[-1]
            step = c - run["last"]
            if run["delta"] == delta and step in (1, 2):
                if run["first"] == run["last"]:
                    run["stride"] = step
                if step == run["stride"]:
                    run["last"] = c
                    continue
        runs.append({"first": c, "last": c, "stride": 1, "delta": delta})
    return runs


def emit_rows(out, rows):
    line = " "
    for row in rows:
        if len(line) + 1 + len(row) > 100:
            out.append(line)
            line = " "
        line += " " + row
    if line.strip():
        out.append(line)


def hex_cp(c):
    return f"0x{c:04X}"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ucd = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode"
    output = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "src", "base",
                                                                "unicode_tables.cc")
    derived = os.path.join(ucd, "DerivedCoreProperties.txt")
    proplist = os.path.join(ucd, "PropList.txt")
    special = os.path.join(ucd, "SpecialCasing.txt")
    data = os.path.join(ucd, "UnicodeData.txt")

    version = version_of(derived)
    for path in (proplist, special):
        if version_of(path) != version:
            sys.exit(f"{path} is not of Unicode {version}")

    tables = {
        "kWhiteSpace": property_points(proplist, "White_Space"),
        "kAlphabetic": property_points(derived, "Alphabetic"),
        "kUppercase": property_points(derived, "Uppercase"),
        "kCased": property_points(derived, "Cased"),
        "kCaseIgnorable": property_points(derived, "Case_Ignorable"),
        "kXidStart": property_points(derived, "XID_Start"),
        "kXidContinue": property_points(derived, "XID_Continue"),
    }
    numeric = set()
    csharp_start = set()
    csharp_part = set()
    simple_lower = {}
    for c, fields in unicode_data(data):
        if fields[2] in ("Nd", "Nl", "No"):
            numeric.add(c)
        if fields[2] in ("Lu", "Ll", "Lt", "Lm", "Lo", "Nl"):
            csharp_start.add(c)
        if fields[2] in ("Lu", "Ll", "Lt", "Lm", "Lo", "Nl", "Nd", "Pc", "Mn", "Mc", "Cf"):
            csharp_part.add(c)
        if fields[13]:
            simple_lower[c] = int(fields[13], 16)
    tables["kNumeric"] = numeric
    tables["kCsharpIdentifierStart"] = csharp_start
    tables["kCsharpIdentifierPart"] = csharp_part

    # Only the unconditional entries: the conditional ones are either language rules, which
    # the default conversion leaves out, or Final_Sigma, which needs the surrounding text.
    full_lower = {}
    for fields in read_lines(special):
        if len(fields) > 4 and fields[4]:
            continue
        code = int(fields[0], 16)
        lower = [int(x, 16) for x in fields[1].split()]
        if lower == [simple_lower.get(code, code)]:
            continue
        if len(lower) > MAX_LOWER_LENGTH:
            sys.exit(f"lower-case mapping of U+{code:04X} is longer than {MAX_LOWER_LENGTH}")
        full_lower[code] = lower

    out = [
        "// Generated by tools/gen_unicode_tables.py from the Unicode Character Database "
        f"{version}.",
        "// Do not edit; run the script again for a new Unicode version.",
        '#include "base/unicode_tables.h"',
        "",
        "#include <algorithm>",
        "#include <cstdint>",
        "#include <iterator>",
        "",
        "namespace kodra::unicode {",
        "",
        f'const char kVersion[] = "{version}";',
        "",
        "namespace {",
        "",
        "// Maps first, first + stride, ..., last to the code point plus delta.",
        "struct LowerRun {",
        "  char32_t first;",
        "  char32_t last;",
        "  std::uint8_t stride;",
        "  std::int32_t delta;",
        "};",
        "",
        "struct FullLower {",
        "  char32_t code;",
        "  std::uint8_t length;",
        f"  char32_t lower[{MAX_LOWER_LENGTH}];",
        "};",
        "",
    ]
    for name in ("kWhiteSpace", "kAlphabetic", "kUppercase", "kNumeric", "kCased",
                 "kCaseIgnorable", "kXidStart", "kXidContinue", "kCsharpIdentifierStart",
                 "kCsharpIdentifierPart"):
        out.append(f"constexpr CodeRange {name}[] = {{")
        emit_rows(out, [f"{{{hex_cp(a)}, {hex_cp(b)}}}," for a, b in to_ranges(tables[name])])
        out.append("};")
        out.append("")
    out.append("constexpr LowerRun kLowerRuns[] = {")
    emit_rows(out, [f"{{{hex_cp(r['first'])}, {hex_cp(r['last'])}, {r['stride']}, {r['delta']}}},"
                    for r in to_runs(simple_lower)])
    out.append("};")
    out.append("")
    out.append("constexpr FullLower kFullLower[] = {")
    emit_rows(out, [f"{{{hex_cp(c)}, {len(m)}, {{{', '.join(hex_cp(x) for x in m)}}}}},"
                    for c, m in sorted(full_lower.items())])
    out.append("};")
    out.append("")
    out.extend(LOOKUPS.strip("\n").split("\n"))
    out.append("")
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(out))
    # The house layout, when the formatter is at hand; the file is valid C++ either way.
    if shutil.which("clang-format"):
        subprocess.run(["clang-format", "-i", "--style=file", output], check=True)


LOOKUPS = r"""
}  // namespace

bool in_ranges(std::span<const CodeRange> ranges, char32_t c) {
  auto before = [](char32_t value, const CodeRange& r) { return value < r.first; };
  auto it = std::upper_bound(ranges.begin(), ranges.end(), c, before);
  return it != ranges.begin() && c <= std::prev(it)->last;
}

bool is_white_space(char32_t c) { return in_ranges(kWhiteSpace, c); }
bool is_alphabetic(char32_t c) { return in_ranges(kAlphabetic, c); }
bool is_uppercase(char32_t c) { return in_ranges(kUppercase, c); }
bool is_numeric(char32_t c) { return in_ranges(kNumeric, c); }
bool is_cased(char32_t c) { return in_ranges(kCased, c); }
bool is_case_ignorable(char32_t c) { return in_ranges(kCaseIgnorable, c); }
bool is_xid_start(char32_t c) { return in_ranges(kXidStart, c); }
bool is_xid_continue(char32_t c) { return in_ranges(kXidContinue, c); }
bool is_csharp_identifier_start(char32_t c) { return in_ranges(kCsharpIdentifierStart, c); }
bool is_csharp_identifier_part(char32_t c) { return in_ranges(kCsharpIdentifierPart, c); }

std::size_t to_lower_full(char32_t c, char32_t out[kMaxLowerLength]) {
  const FullLower* full_end = std::end(kFullLower);
  const FullLower* full = std::lower_bound(
      std::begin(kFullLower), full_end, c,
      [](const FullLower& entry, char32_t value) { return entry.code < value; });
  if (full != full_end && full->code == c) {
    std::copy(full->lower, full->lower + full->length, out);
    return full->length;
  }
  const LowerRun* runs_end = std::end(kLowerRuns);
  const LowerRun* run =
      std::upper_bound(std::begin(kLowerRuns), runs_end, c,
                       [](char32_t value, const LowerRun& r) { return value < r.first; });
  out[0] = c;
  if (run != std::begin(kLowerRuns)) {
    --run;
    if (c <= run->last && (c - run->first) % run->stride == 0) {
      out[0] = static_cast<char32_t>(static_cast<std::int32_t>(c) + run->delta);
    }
  }
  return 1;
}

}  // namespace kodra::unicode
"""


if __name__ == "__main__":
    main()
