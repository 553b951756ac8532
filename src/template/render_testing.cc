/*
 * Builds project descriptions, renders them to disk and runs code without root's rights, all for
 * tests. A `RenderedOnDisk` chains the first two: its scratch directory gives `make_project` a
 * place, and `render_into_target` fills it and leaves the outcome in `status`. `run_unprivileged`
 * stands apart and carries a result from a forked child back through a pipe.
 */
#include "template/render_testing.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "base/directory.h"
#include "template/render.h"

namespace kodra::testing {

Status render_into_target(const Project& project, const EmbeddedAssets& store) {
  // The directory must exist before it can be opened, and the renderer takes the opened directory.
  // The first step that fails ends the call with its error.
  if (Status made = create_directories(project.target_dir); !made) return made;
  Result<Directory> into = Directory::open(project.target_dir);
  if (!into) return fail(std::move(into.error()));
  return render_project(project, *into, store);
}

Project make_project(Template t, PackageManager manager, FrameworkVersion version,
                     const std::string& dir, const std::string& name) {
  Project project;
  project.project_name = name;
  project.package_name = name;
  project.identifier = "com." + name + ".app";
  project.manager = manager;
  project.ui_template = t;
  project.framework_version = version;
  project.target_dir = dir + "/" + name;
  return project;
}

// Members are initialized in the order of their declaration, so `scratch` has to be declared
// before `project`, and `project` before `status`.
RenderedOnDisk::RenderedOnDisk(Template t, PackageManager manager, FrameworkVersion version)
    : project(make_project(t, manager, version, scratch.path())),
      status(render_into_target(project)) {}

std::vector<std::string> RenderedOnDisk::paths_ending_in(std::string_view suffix) const {
  std::vector<std::string> paths;
  for (const std::string& path : list_files(project.target_dir)) {
    if (path.ends_with(suffix)) paths.push_back(project.target_dir + "/" + path);
  }
  return paths;
}

// The child reports in one string: "S" for success, or "E" followed by the error's text. Only that
// text crosses the process boundary; changes `body` makes to memory stay in the child.
Status run_unprivileged(const std::function<Status()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return fail("pipe failed");
  pid_t child = fork();
  if (child < 0) return fail("fork failed");
  if (child == 0) {
    close(fds[0]);
    std::string report;
    // Groups go first and the user last, because a process that has given up root may no longer
    // change its groups.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 ||
                           setresuid(65534, 65534, 65534) != 0)) {
      report = "Ecould not drop root";
    } else {
      Status status = body();
      report = status ? "S" : "E" + status.error().to_string();
    }
    for (std::size_t at = 0; at < report.size();) {
      ssize_t n = write(fds[1], report.data() + at, report.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    // `_exit` skips the exit handlers and stdio buffers inherited from the parent, which would
    // otherwise run or be flushed twice.
    _exit(0);
  }
  // While the parent holds the write end open, its read would never see the end of the pipe.
  close(fds[1]);
  std::string report;
  char buffer[512];
  // The pipe is drained before the wait. In the other order, a report larger than the pipe's
  // buffer would block the child while the parent waits for it.
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    report.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.empty()) {
    return fail("the unprivileged child ended abnormally");
  }
  if (report[0] == 'S') return {};
  return fail(report.substr(1));
}

}  // namespace kodra::testing
