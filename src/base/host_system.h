// The operating system this build runs on. The rules that differ between systems but call
// none of their functions (how paths are taken apart, which rows the tool report has, how
// the closing `cd` line quotes) take it as a parameter, so that the tests on one system
// check the rules of both.
#pragma once

namespace kodra {

enum class HostSystem { kLinux, kWindows };

HostSystem host_system();

}  // namespace kodra
