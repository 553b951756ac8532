/*
 * Renders a vanilla project as an unprivileged user while its "src" directory is closed to
 * writing, then checks the error text and the files left behind. Root passes over permission bits,
 * so the render has to go through run_unprivileged.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "render/render.h"
#include "testing/error_testing.h"
#include "testing/render_testing.h"
#include "testing/unprivileged_testing.h"

const kodra::EmbeddedAssets& fixture_store_render();

namespace kodra {
namespace {

using testing::error_of;
using testing::list_files;
using testing::make_project;
using testing::ScratchDir;

TEST(RenderTest, UnwritableDirectoryFailsWithTheSystemReason) {
  ScratchDir dir;
  Project project =
      make_project(Template::kVanilla, PackageManager::kPnpm, FrameworkVersion::kV2, dir.path());
  const std::string& root = project.target_dir;
  // The project belongs to the unprivileged user; only its "src" directory is closed.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_TRUE(std::filesystem::create_directories(root + "/src"));
  ASSERT_EQ(chmod((root + "/src").c_str(), 0555), 0);
  // Under root only the project directory is handed to user 65534. "src" stays root's with mode
  // 0555, so that user can enter it but create nothing in it. Without root, the mode holds back
  // the owner itself.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(root.c_str(), 65534, 65534), 0);
  }

  Status rendered = testing::run_unprivileged(
      [&] { return testing::render_into_target(project, fixture_store_render()); });
  EXPECT_EQ(error_of(rendered), "Permission denied (os error 13)");
  // The skeleton and the template files listed before "src/main.js" stay.
  EXPECT_EQ(
      list_files(root),
      (std::set<std::string>{"src-kodra/.gitignore", "src-kodra/conf.json", "src-kodra/icon.png",
                             "src-kodra/capabilities/default.json", "%(unclosed.txt", ".gitignore",
                             "package.json", "plain.lte.txt"}));
}

}  // namespace
}  // namespace kodra
