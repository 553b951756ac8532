// The major version of the Kodra framework a project targets: 1 or 2, default 2. Each
// version's number and tag are one row of the table in framework_version.cc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/error.h"

namespace kodra {

class FrameworkVersion {
 public:
  enum Id : std::uint8_t { kV1, kV2 };
  static constexpr std::size_t kCount = kV2 + 1;

  constexpr FrameworkVersion(Id id) : id_(id) {}  // NOLINT(google-explicit-constructor)
  constexpr operator Id() const { return id_; }   // NOLINT(google-explicit-constructor)

  // Every version, oldest first: the order in which a file-name filter's tags are tried.
  static std::span<const FrameworkVersion> all();

  // "1" or "2" exactly; anything else fails with "unknown Kodra version".
  static Result<FrameworkVersion> parse(std::string_view text);

  // "1" or "2", as the option takes it and the texts show it.
  std::string_view number() const;
  // "v1" or "v2": the template variable and file-name filter word of the version.
  std::string_view tag() const;

 private:
  Id id_;
};

}  // namespace kodra
