// Names and values in messages, quoted as coreutils quotes them, so that
// the bytes of a name never reach the terminal as control sequences: the
// C0 controls, DEL, the C1 controls and bytes that are no UTF-8 are shown
// escaped; the rest of UTF-8 stands as it is.
#pragma once

#include <string>
#include <string_view>

namespace host {

// A file or entry name where a message names it bare ("PIC.EXE: cut
// short"), as coreutils' quotef: as it stands when nothing in it needs
// escaping, else in shell quotes with each such byte as $'\n', $'\033'...:
// 'EVIL'$'\033'']0;x'$'\a'. A shell given it back reads the same name.
std::string quotedName(std::string_view name);

// A value that a message quotes ("unknown machine 'x'"), as coreutils'
// quote: always in single quotes, each such byte and the quotes' own
// characters escaped in C's way: 'a\033]0;x\a', 'it\'s'.
std::string quotedValue(std::string_view value);

}  // namespace host
