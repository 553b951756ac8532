// The closing block of a successful run: "Template created!", the missing-dependency report,
// and the commands that enter the project, install it and start development. Everything
// goes to `out`; nothing here can fail.
#pragma once

#include <string_view>

#include "base/host_system.h"
#include "base/output.h"
#include "deps/probe_runner.h"
#include "template/project.h"

namespace kodra {

// "Template created!" is written before any tool is probed, so it shows while they run.
// `cwd` is the directory the run started in; no cd line is printed when the project was
// written there. `system` decides the report's rows and how the cd line quotes.
void print_next_steps(const Project& project, std::string_view cwd, const Sink& out,
                      ProbeRunner& runner, HostSystem system = host_system());

}  // namespace kodra
