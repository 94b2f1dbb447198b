// Windows-1251 <-> UTF-8 conversion for the local files and the wire texts.
//
// Byte 0x98 has no character in the code page; it is mapped to U+0098 (the C1 control of
// the same value) so that every one of the 256 bytes survives a round trip unchanged.
// A character the code page cannot hold becomes kCp1251Replacement ('?'). Malformed UTF-8
// never reaches the output: each maximal ill-formed subsequence (a stray continuation byte,
// a truncated sequence, an overlong form, a surrogate, a value above U+10FFFF) becomes one
// replacement byte and decoding resumes at the next byte that could start a character.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace belvane {

inline constexpr char kCp1251Replacement = '?';

// The Unicode code point of a Windows-1251 byte (total: all 256 bytes are assigned).
char32_t Cp1251ToUnicode(unsigned char byte);

// The Windows-1251 byte of a code point, or nothing when the code page cannot hold it.
std::optional<unsigned char> UnicodeToCp1251(char32_t codePoint);

// Windows-1251 bytes to UTF-8; exact for every input.
std::string Cp1251ToUtf8(std::string_view cp1251);

// UTF-8 to Windows-1251. Characters outside the code page and malformed sequences become
// kCp1251Replacement; `replaced`, when given, receives how many replacements were made.
std::string Utf8ToCp1251(std::string_view utf8, std::size_t* replaced = nullptr);

// True when `utf8` is well-formed and every character has a Windows-1251 byte, i.e. when
// Utf8ToCp1251 would convert it without a replacement.
bool FitsCp1251(std::string_view utf8);

// True when `utf8` is well-formed UTF-8 (no stray, truncated, overlong or surrogate forms).
bool IsValidUtf8(std::string_view utf8);

}  // namespace belvane
