/*
 * Keeps the texts of each version in one constant table: parse searches it by number, while
 * number() and tag() use the version's id as the row index. The rows must therefore stay in the
 * order of the enum.
 */
#include "template/framework_version.h"

#include <iterator>

#include "base/rows.h"

namespace kodra {
namespace {

struct VersionInfo {
  FrameworkVersion::Id id;
  std::string_view number;
  std::string_view tag;
};

constexpr VersionInfo kVersions[] = {
    {FrameworkVersion::kV1, "1", "v1"},
    {FrameworkVersion::kV2, "2", "v2"},
};
static_assert(std::size(kVersions) == FrameworkVersion::kCount && one_row_per_member(kVersions));

constexpr auto kAll = members_of<FrameworkVersion>(kVersions);

}  // namespace

std::span<const FrameworkVersion> FrameworkVersion::all() { return kAll; }

// The comparison is exact, so "v2" and "02" fail as well.
Result<FrameworkVersion> FrameworkVersion::parse(std::string_view text) {
  for (const VersionInfo& row : kVersions) {
    if (text == row.number) return FrameworkVersion(row.id);
  }
  return fail("unknown Kodra version");
}

std::string_view FrameworkVersion::number() const { return kVersions[id_].number; }

std::string_view FrameworkVersion::tag() const { return kVersions[id_].tag; }

}  // namespace kodra
