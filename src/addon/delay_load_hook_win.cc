// The Windows add-on imports the Node-API functions from "node.exe" through a delay-load
// table, so nothing is resolved when the module is mapped. On the first call the loader's
// helper asks this hook for the module first: the answer is the executable that is running
// us, whatever its file is called (node.exe, a renamed copy, or another host that exports
// Node-API such as bun.exe or deno.exe). A plain import would make Windows look for a file
// named node.exe instead, which fails under any other name, or finds a stranger.
#include <windows.h>

#include <delayimp.h>

namespace {

FARPROC WINAPI hand_back_host(unsigned notification, PDelayLoadInfo info) {
  if (notification == dliNotePreLoadLibrary && info != nullptr && info->szDll != nullptr &&
      lstrcmpiA(info->szDll, "node.exe") == 0) {
    return reinterpret_cast<FARPROC>(GetModuleHandleW(nullptr));
  }
  return nullptr;  // any other library: the helper loads it as usual
}

}  // namespace

// The helper reads this variable; defining it here replaces the runtime library's empty one.
extern "C" {
PfnDliHook __pfnDliNotifyHook2 = hand_back_host;
}
