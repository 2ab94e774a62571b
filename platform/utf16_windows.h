#pragma once
// UTF-8 inside, UTF-16 at the Windows boundary: the one place text changes between them.
// Windows only. Thread: any.
#include <string>
#include <string_view>

namespace zib::platform {

// Invalid UTF-8 sequences become U+FFFD, as MultiByteToWideChar does without MB_ERR_INVALID_CHARS.
std::wstring WideFromUtf8(std::string_view text);

// Unpaired surrogates become U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

} // namespace zib::platform
