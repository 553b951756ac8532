// The names that Windows cannot hold in a path the run makes, refused before anything is
// written. Each named component of the path (a ".." and a "." keep their meaning) must not
//   - be a name Windows keeps for a device: CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9,
//     COM¹ COM² COM³ LPT¹ LPT² LPT³, and CONIN$ and CONOUT$, the console's buffers, in any
//     case, also before an extension ("con.txt") or trailing spaces, which Windows reads as
//     the same device;
//   - hold * ? < > |, which Windows keeps for patterns and redirection, or a ":", which
//     names an alternate data stream on NTFS (and a drive to PowerShell);
//   - end in a dot or a space, which Windows drops, so the folder made would bear another
//     name than the one given.
// A ":" belongs only after the drive letter of an absolute path ("C:\app"): "C:app" lies in
// whatever drive C's current directory is. Every component is checked, existing ones too:
// Windows lets nobody make one of these names, so none is there to be passed through.
// The same rule holds for the names of the files that the run derives from a value.
// Pure; UTF-8.
#pragma once

#include <string_view>

#include "base/error.h"

namespace kodra::windows {

// Success when Windows can hold all of `path`; otherwise the error for the first thing in it
// that Windows cannot hold, naming the value as `what` ("Project name").
Status holdable_path(std::string_view what, std::string_view path);

// Success when Windows can hold `name`, the name of a file that the project gets from the
// value `value` of `what`; otherwise the error that names the file, shown as `shown` (its
// path in the project), and what keeps Windows from holding it.
Status holdable_derived_name(std::string_view what, std::string_view value, std::string_view name,
                             std::string_view shown);

}  // namespace kodra::windows
