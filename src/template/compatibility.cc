#include "template/compatibility.h"

#include "base/palette.h"

namespace kodra {
namespace {

bool accepts(PackageManager manager, Template ui_template) { return ui_template.accepted_by(manager.language()); }

std::string green(std::string_view text) { return palette::paint({palette::kGreen}, text); }

}  // namespace

std::vector<PackageManager> possible_managers(Template ui_template) {
  std::vector<PackageManager> managers;
  for (PackageManager manager : PackageManager::all()) {
    if (accepts(manager, ui_template)) managers.push_back(manager);
  }
  return managers;
}

Status require_compatible(Template ui_template, PackageManager manager) {
  if (accepts(manager, ui_template)) return {};
  const std::string templates = palette::green_list(offered_templates(manager),
                                                    [](Template offered) { return offered.key(); });
  const std::string managers = palette::green_list(possible_managers(ui_template),
                                                   [](PackageManager m) { return m.name(); });
  // The words of this message, "suppported" included, are part of the output that scripts
  // and tests match. Its last line has no line feed of its own: the error line ends it.
  return fail("the " + green(ui_template.key()) + " template is not suppported for the " +
              green(manager.name()) + " package manager\n       possible templates for " +
              green(manager.name()) + " are: [" + templates +
              "]\n       or maybe you meant to use another package manager\n       possible "
              "package managers for " +
              green(ui_template.key()) + " are: [" + managers + "]");
}

}  // namespace kodra
