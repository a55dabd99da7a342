// Bytes from outside (a folder's name, a word of a key script) as a message can show them: valid
// UTF-8 stays as it is; a byte that is not part of valid UTF-8, and a control character other
// than a line break or a tab, becomes \xNN. A message box or a terminal would otherwise drop such
// bytes, and a NUL would cut the message short.
#pragma once
#include <string>

namespace utf8_shown {
std::string shown(const std::string& bytes);
}
