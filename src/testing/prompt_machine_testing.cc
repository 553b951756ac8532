/*
 * Decodes all the bytes first, then feeds the keys in order; those after the finishing key are
 * dropped.
 */
#include "testing/prompt_machine_testing.h"

#include "terminal/key_decoder.h"

namespace kodra {

bool type_keys(PromptMachine& machine, std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<Key> keys = decoder.feed(bytes);
  // Flushing releases what the decoder still holds back.
  for (Key& key : decoder.flush()) keys.push_back(std::move(key));
  for (const Key& key : keys) {
    if (machine.feed(key) == PromptMachine::Step::kDone) return true;
  }
  return false;
}

}  // namespace kodra
