/*
 * Creates directory chains and writes or appends files, going from one open Directory to the next
 * instead of joining paths. A relative path is split into components, and each is opened or made
 * from the handle of the one before. Writing only enters directories, while create_dir_all makes
 * them. Content goes out through write_all, which takes the write call as a parameter and repeats
 * it until nothing is left.
 */
#include "template/file_writer.h"

#include <unistd.h>

#include <cerrno>
#include <optional>

namespace kodra {
namespace {

// The "/"-separated parts of `path` that name something: "" and "." are left out.
template <typename Visit>
Status for_each_component(std::string_view path, Visit visit) {
  // "a//./b/" visits "a" and "b". ".." is not filtered and reaches the visitor. The first failure
  // ends the walk.
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (Status visited = visit(std::string(part)); !visited) return visited;
  }
  return {};
}

// Opens the directories that `name` leads through and writes its last component there.
Status write_at(const Directory& dir, std::string_view name, WriteMode mode,
                std::string_view content) {
  // Empty until a component is entered; until then `dir` itself is the current directory.
  std::optional<Directory> inner;
  const std::size_t slash = name.rfind('/');
  if (slash != std::string_view::npos) {
    Status entered = for_each_component(name.substr(0, slash), [&](const std::string& part) {
      Result<Directory> next = (inner ? *inner : dir).enter(part);
      if (!next) return Status(fail(std::move(next.error())));
      inner = std::move(*next);
      return Status();
    });
    if (!entered) return entered;
    name.remove_prefix(slash + 1);
  }
  return (inner ? *inner : dir).write_file(std::string(name), mode, [&](int fd) {
    return write_all(fd, content, ::write);
  });
}

}  // namespace

Result<Directory> create_dir_all(const Directory& base, std::string_view relative) {
  std::optional<Directory> inner;
  Status made = for_each_component(relative, [&](const std::string& part) {
    Result<Directory> next = (inner ? *inner : base).make_child(part);
    if (!next) return Status(fail(std::move(next.error())));
    // The old handle is replaced only after the next one has been opened from it.
    inner = std::move(*next);
    return Status();
  });
  if (!made) return fail(std::move(made.error()));
  if (inner) return std::move(*inner);
  // Nothing to make: the base itself, opened anew so that the caller owns what it gets.
  return base.enter(".");
}

Status write_file(const Directory& dir, std::string_view name, std::string_view content) {
  return write_at(dir, name, WriteMode::kTruncate, content);
}

Status append_file(const Directory& dir, std::string_view name, std::string_view content) {
  return write_at(dir, name, WriteMode::kAppend, content);
}

Status write_all(int fd, std::string_view content, WriteCall call) {
  while (!content.empty()) {
    ssize_t n = call(fd, content.data(), content.size());
    if (n < 0) {
      // An interrupted call wrote nothing, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return fail(Error::from_errno(errno));
    }
    // Without this, a call that keeps returning 0 would loop forever.
    if (n == 0) return fail("failed to write whole buffer");
    // A short write is normal: if 3 of 10 bytes went out, the next call gets the remaining 7.
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace kodra
