/*
 * Flattens the results of examining and preparing a target directory into short strings, so that
 * one comparison covers success, refusal and failure.
 */
#include "testing/target_dir_testing.h"

#include <gtest/gtest.h>

#include "lib/target_dir.h"

namespace kodra::testing {

std::string examined_state(const std::string& target) {
  Result<ExaminedTarget> examined = examine_target(target);
  if (!examined) return examined.error().to_string();
  // A directory must come with each state except absent; a mismatch fails the test but the state
  // is still returned.
  EXPECT_EQ(examined->directory.has_value(), examined->state != TargetState::kAbsent) << target;
  switch (examined->state) {
    case TargetState::kAbsent:
      return "absent";
    case TargetState::kEmpty:
      return "empty";
    case TargetState::kNonEmpty:
      return "non-empty";
  }
  return "?";
}

std::string prepared(const std::string& target, bool may_empty, std::optional<Directory>* ready) {
  Result<ExaminedTarget> examined = examine_target(target);
  // The prefix tells a failed examination from a failed preparation, whose text is returned bare.
  if (!examined) return "examine: " + examined.error().to_string();
  examined->may_empty = may_empty;
  Result<Directory> result = prepare_target(*examined);
  // Tested before the general error below, which would return the refusal's text instead.
  if (!result && result.error().kind() == ErrorKind::kRefused) return "refused";
  if (!result) return result.error().to_string();
  if (ready != nullptr) *ready = std::move(*result);
  return "ready";
}

}  // namespace kodra::testing
