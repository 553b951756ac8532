/*
 * Lays out the missing dependencies as a framed table and hands the whole text to the sink in one
 * call. The formatter goes over the rows twice: the first pass finds the widest name and
 * instruction, the second pads each row to those widths. Both passes measure instructions through
 * strip_colors, because colour sequences take bytes but no columns.
 */
#include "deps/report.h"

#include <algorithm>

#include "base/palette.h"
#include "deps/strip_colors.h"

namespace kodra {
namespace {

// The piece is a string, not a char, because a frame character such as "─" takes several bytes in
// UTF-8.
std::string repeated(std::string_view piece, std::size_t count) {
  std::string out;
  out.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += piece;
  return out;
}

// Each column is two wider than its text, for the space on either side: a name width of 3 gives
// five dashes.
std::string border(std::string_view left, std::string_view middle, std::string_view right,
                   std::size_t name_width, std::size_t instruction_width) {
  return std::string(left) + repeated("─", name_width + 2) + std::string(middle) +
         repeated("─", instruction_width + 2) + std::string(right) + "\n";
}

}  // namespace

std::string format_missing_dependencies(std::span<const Dependency> missing) {
  if (missing.empty()) return {};
  // The texts are ASCII apart from the colour sequences, so bytes of the stripped text are
  // terminal columns.
  std::size_t name_width = 0;
  std::size_t instruction_width = 0;
  for (const Dependency& row : missing) {
    name_width = std::max(name_width, row.name.size());
    instruction_width = std::max(instruction_width, strip_colors(row.instruction).size());
  }

  std::string out =
      "\n\nYour system is " + palette::paint({palette::kYellow}, "missing dependencies") +
      " (or they do not exist in " + palette::paint({palette::kYellow}, "$PATH") + "):\n";
  bool first = true;
  for (const Dependency& row : missing) {
    // A border is written before its row, so a single row gets the top border and no separator.
    out += first ? border("╭", "┬", "╮", name_width, instruction_width)
                 : border("├", "┼", "┤", name_width, instruction_width);
    first = false;
    out += "│ ";
    out += palette::paint({palette::kYellow}, row.name);
    // Cannot wrap below zero: name_width is the maximum over these same rows.
    out.append(name_width - row.name.size(), ' ');
    out += " │ ";
    out += row.instruction;
    out.append(instruction_width - strip_colors(row.instruction).size(), ' ');
    out += " │\n";
  }
  out += border("╰", "┴", "╯", name_width, instruction_width);
  out += "\n";
  return out;
}

bool report_missing_dependencies(PackageManager manager, Template ui_template,
                                 FrameworkVersion version, const Sink& out, ProbeRunner& runner,
                                 HostSystem system) {
  std::vector<Dependency> missing =
      missing_dependencies(manager, ui_template, version, runner, system);
  if (missing.empty()) return false;
  out(format_missing_dependencies(missing));
  return true;
}

}  // namespace kodra
