/*
 * Makes and recognises links through the error_code overloads, so a failure comes back as false
 * instead of an exception. The link kind is ignored here.
 */
#include <filesystem>
#include <system_error>

#include "testing/links_testing.h"

namespace kodra::testing {

bool make_symlink(const std::string& target, const std::string& link, LinkTo) {
  std::error_code error;
  std::filesystem::create_symlink(target, link, error);
  return !error;
}

bool is_symlink(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_symlink(path, error);
}

}  // namespace kodra::testing
