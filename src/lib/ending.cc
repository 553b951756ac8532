/*
 * Maps an error's kind to the text and status the run ends with; an interrupt leaves both texts
 * empty.
 */
#include "lib/ending.h"

#include "base/output.h"
#include "base/palette.h"

namespace kodra {

Ending Ending::from(const Error& error) {
  Ending ending;
  switch (error.kind()) {
    case ErrorKind::kInterrupted:
      ending.status = 0;
      ending.interrupted = true;
      return ending;
    case ErrorKind::kRefused:
      ending.err =
          palette::paint({palette::kBold, palette::kRed}, "✘") + " " + error.to_string() + "\n";
      return ending;
    // Both kinds share the error line below and keep the default status of 1.
    case ErrorKind::kInvalidInput:
    case ErrorKind::kSystem:
      break;
  }
  ending.err =
      palette::paint({palette::kBold, palette::kRed}, "error") + ": " + error.to_string() + "\n";
  return ending;
}

}  // namespace kodra
