#include "lib/ending.h"

#include "base/output.h"
#include "base/palette.h"

namespace kodra {

Ending Ending::from(const Error& error) {
  Ending ending;
  if (error.is_interrupted()) {
    ending.status = 0;
    ending.interrupted = true;
    return ending;
  }
  ending.err =
      palette::paint({palette::kBold, palette::kRed}, "error") + ": " + error.to_string() + "\n";
  return ending;
}

}  // namespace kodra
