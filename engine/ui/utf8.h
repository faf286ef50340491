#pragma once
// UTF-8 helpers for typed text: what the platform delivers is outside input and may carry
// control characters or broken sequences; a text field keeps only printable characters.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::ui::utf8 {

// Decodes one code point at `i` and moves `i` past it; broken sequences yield U+FFFD and move
// one byte. Overlong forms, surrogates and values past U+10FFFF count as broken.
char32_t Next(std::string_view s, std::size_t& i);
void Append(std::string& out, char32_t c);
std::size_t Length(std::string_view s);
// Removes the last code point.
void PopBack(std::string& s);
// Control characters (C0, DEL, C1), line and paragraph separators, byte-order marks and broken
// sequences.
bool IsUnwanted(char32_t c);
// Keeps the printable characters of `s`, at most `limit` of them (0: no limit).
std::string Clean(std::string_view s, std::size_t limit = 0);

}  // namespace engine::ui::utf8
