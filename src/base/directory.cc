/*
 * Compares two paths by the identities of the directories they open; both stay open meanwhile, and
 * a failure on either side answers false.
 */
#include "base/directory.h"

namespace kodra {

bool same_directory(const std::string& a, const std::string& b) {
  Result<Directory> first = Directory::open(a);
  Result<Directory> second = Directory::open(b);
  if (!first || !second) return false;
  Result<FileIdentity> first_identity = first->identity();
  Result<FileIdentity> second_identity = second->identity();
  return first_identity && second_identity && *first_identity == *second_identity;
}

}  // namespace kodra
