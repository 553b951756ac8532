// The names that Windows cannot hold in a path the run makes, refused before anything is
// written. Each named component of the path (a ".." and a "." keep their meaning) must not
//   - be a name Windows keeps for a device: CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9
//     and COM¹ COM² COM³ LPT¹ LPT² LPT³, in any case, also before an extension ("con.txt")
//     or trailing spaces, which Windows reads as the same device;
//   - hold * ? < > |, which Windows keeps for patterns and redirection, or a ":", which
//     names an alternate data stream on NTFS (and a drive to PowerShell);
//   - end in a dot or a space, which Windows drops, so the folder made would bear another
//     name than the one given.
// A ":" belongs only after the drive letter of an absolute path ("C:\app"): "C:app" lies in
// whatever drive C's current directory is. Every component is checked, existing ones too:
// Windows lets nobody make one of these names, so none is there to be passed through.
// Pure; UTF-8.
#pragma once

#include <string_view>

#include "base/error.h"

namespace kodra::windows {

// Success when Windows can hold all of `path`; otherwise the error for the first thing in it
// that Windows cannot hold, naming the value as `what` ("Project name").
Status holdable_path(std::string_view what, std::string_view path);

}  // namespace kodra::windows
