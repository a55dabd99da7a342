// Fuzz target: the replay runner's key-script parser.
#include <cstddef>
#include <cstdint>
#include <string>

#include "replay/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  replay::KeyScript script;
  std::string error;
  std::string text(reinterpret_cast<const char*>(data), size);
  // Any rejected script must say why; an accepted one, or a rejection with a message, passes.
  if (!replay::parse_key_script(text, "fuzz", &script, &error) && error.empty()) __builtin_trap();
  return 0;
}
