// The Linux tier of the directory unit: searching without read permission, and telling
// mounts apart by their ids, which sees a bind mount of a directory of the same file system.
#include <errno.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "base/posix_tier.h"

namespace kodra::tier {
namespace {

// The kernel's struct statx, declared here rather than taken from the C library: older
// headers lack the mount id, and musl before 1.2.5 has neither the struct nor the statx
// function, which is why it is called through syscall(2) below (an add-on built against a
// newer musl then still loads on an older one).
struct KernelStatx {
  std::uint32_t mask;
  std::uint32_t blksize;
  std::uint64_t attributes;
  std::uint32_t nlink;
  std::uint32_t uid;
  std::uint32_t gid;
  std::uint16_t mode;
  std::uint16_t spare0;
  std::uint64_t ino;
  std::uint64_t size;
  std::uint64_t blocks;
  std::uint64_t attributes_mask;
  std::uint64_t timestamps[8];  // access, birth, change, modification: seconds, nanoseconds
  std::uint32_t rdev_major;
  std::uint32_t rdev_minor;
  std::uint32_t dev_major;
  std::uint32_t dev_minor;
  std::uint64_t mnt_id;
  std::uint64_t spare3[13];
};
static_assert(offsetof(KernelStatx, attributes_mask) == 0x38);
static_assert(offsetof(KernelStatx, dev_major) == 0x88);
static_assert(offsetof(KernelStatx, mnt_id) == 0x90);
static_assert(sizeof(KernelStatx) == 0x100);

constexpr unsigned kStatxIno = 0x100U;
constexpr unsigned kStatxMountId = 0x1000U;
constexpr std::uint64_t kStatxAttrMountRoot = 0x2000;

}  // namespace

int search_only_directory_flags() { return O_PATH | O_DIRECTORY | O_CLOEXEC; }

Result<MountFacts> mount_facts(int fd) {
  KernelStatx info{};
  long result;
  do {
    result = ::syscall(SYS_statx, fd, "", AT_EMPTY_PATH, kStatxIno | kStatxMountId, &info);
  } while (result != 0 && errno == EINTR);
  // A kernel before 4.11, or a container's filter from before statx, refuses the call.
  if (result != 0 && (errno == ENOSYS || errno == EPERM)) return device_mount_facts(fd);
  if (result != 0) return fail(Error::from_errno(errno));
  MountFacts facts;
  // Encoded as st_dev is, so that it compares with what device_mount_facts gives.
  facts.device = makedev(info.dev_major, info.dev_minor);
  // Kernels without mount ids (before 5.8) still tell a mount of another file system by its
  // device; the mark of a mount's root came with 5.10.
  if ((info.mask & kStatxMountId) != 0) facts.mount_id = info.mnt_id;
  if ((info.attributes_mask & kStatxAttrMountRoot) != 0) {
    facts.is_mount_root = (info.attributes & kStatxAttrMountRoot) != 0;
  }
  return facts;
}

}  // namespace kodra::tier
