#pragma once
// The build-time converters write their table to a sibling and then move it over the output, so
// an interrupted build never leaves half a table behind. std::rename does not replace an
// existing file on Windows (the converters run under Wine in the Windows build); the
// filesystem rename does on every system.
#include <filesystem>
#include <string>
#include <system_error>

inline bool ReplaceOutput(const std::string& temporary, const std::string& output) {
  std::error_code error;
  std::filesystem::rename(temporary, output, error);
  return !error;
}
