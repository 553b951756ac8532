// The major version of the Kodra framework a project targets: 1 or 2, default 2.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/error.h"

namespace kodra {

class FrameworkVersion {
 public:
  enum Id : std::uint8_t { kV1, kV2 };

  constexpr FrameworkVersion(Id id) : id_(id) {}  // NOLINT(google-explicit-constructor)
  constexpr operator Id() const { return id_; }   // NOLINT(google-explicit-constructor)

  // "1" or "2" exactly; anything else fails with "unknown Kodra version".
  static Result<FrameworkVersion> parse(std::string_view text);

  // "1" or "2", as the option takes it and the texts show it.
  std::string_view number() const { return id_ == kV1 ? "1" : "2"; }
  // "v1" or "v2": the template variable and file-name filter word of the version.
  std::string_view tag() const { return id_ == kV1 ? "v1" : "v2"; }

 private:
  Id id_;
};

}  // namespace kodra
