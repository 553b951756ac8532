// The missing-dependency report: a framed two-column table of the missing rows, each name
// with what to do about it, written to `out`. Nothing is written when nothing is missing.
#pragma once

#include <span>
#include <string>

#include "base/host_system.h"
#include "base/output.h"
#include "deps/dependency.h"
#include "deps/probe_runner.h"
#include "package_manager/package_manager.h"
#include "template/framework_version.h"
#include "template/template.h"

namespace kodra {

// The heading, the table and the empty line after it; empty for an empty list. The heading
// starts with a line end because it completes the line "Template created!".
std::string format_missing_dependencies(std::span<const Dependency> missing);

// Detects the missing dependencies once, writes their report and answers whether any is
// missing.
bool report_missing_dependencies(PackageManager manager, Template ui_template,
                                 FrameworkVersion version, const Sink& out, ProbeRunner& runner,
                                 HostSystem system = host_system());

}  // namespace kodra
