// Which characters are the same when case is ignored: the one rule that the search engine's
// caseless patterns and the editor's find both follow.
//
// - A one-byte character folds as FoldCaseByte says (ASCII letters only, in every code page).
// - Under UTF-8 a multi-byte character folds by Unicode's simple case folding: é and É, ａ and Ａ,
//   σ, ς and Σ, ß and ẞ are the same. A fold never joins a multi-byte character with a one-byte
//   one (ſ stays apart from s, the Kelvin sign from k), and no character stands for two (ß is
//   not "ss").
// - In 932 a double-byte character is the same only as itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"

namespace qm {

// A number that two characters of the code page share exactly when they are the same with case
// ignored. The character starts at pos and takes length bytes, as CharLength gives them.
uint32_t CaseKey(std::string_view text, size_t pos, size_t length, CodePage codePage);

// Sets out to the bytes of every character that is the same as the one at pos (length bytes)
// with case ignored: the character itself first, then the others in code point order.
void CaseForms(std::string_view text, size_t pos, size_t length, CodePage codePage, std::vector<std::string>& out);

// For the UTF-8 character ch: whether Unicode's simple case folding, which PCRE2 follows in UTF
// mode, makes it the same as exactly the characters this rule does in codePage (in 932 and 1252
// only a character without case forms is; under UTF-8 all but those whose forms mix one-byte and
// multi-byte characters, such as k and the Kelvin sign).
bool FoldsAsUnicode(std::string_view ch, CodePage codePage);

// Whether Unicode's simple case folding makes another character the same as the UTF-8 character ch.
bool HasOtherCase(std::string_view ch);

}  // namespace qm
