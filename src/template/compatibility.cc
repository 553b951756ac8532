#include "template/compatibility.h"

#include <algorithm>

#include "terminal/palette.h"

namespace kodra {
namespace {

bool accepts(PackageManager manager, Template t) {
  auto accepted = manager.accepted_templates();
  return std::find(accepted.begin(), accepted.end(), t) != accepted.end();
}

std::string green(std::string_view text) {
  std::string out(palette::kGreen);
  out += text;
  out += palette::kReset;
  return out;
}

}  // namespace

std::vector<PackageManager> possible_managers(Template t) {
  std::vector<PackageManager> managers;
  for (PackageManager manager : PackageManager::all()) {
    if (accepts(manager, t)) managers.push_back(manager);
  }
  return managers;
}

std::optional<std::string> check_compatibility(Template t, PackageManager manager) {
  if (accepts(manager, t)) return std::nullopt;
  std::string templates;
  for (Template offered : manager.offered_templates()) {
    if (!templates.empty()) templates += ", ";
    templates += green(offered.key());
  }
  std::string managers;
  for (PackageManager possible : possible_managers(t)) {
    if (!managers.empty()) managers += ", ";
    managers += green(possible.name());
  }
  std::string message;
  message += palette::kBold;
  message += palette::kRed;
  message += "error";
  message += palette::kReset;
  // "suppported" is the message's long-standing spelling; scripts may match on it.
  message += ": the " + green(t.key()) + " template is not suppported for the " +
             green(manager.name()) + " package manager\n       possible templates for " +
             green(manager.name()) + " are: [" + templates +
             "]\n       or maybe you meant to use another package manager\n       possible package "
             "managers for " +
             green(t.key()) + " are: [" + managers + "]\n";
  return message;
}

}  // namespace kodra
