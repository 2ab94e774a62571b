#include "engine/save_file.h"

#include <cstdint>
#include <optional>
#include <system_error>

#include "engine/product.h"
#include "platform/data_folder.h"
#include "platform/file_read.h"
#include "platform/file_replace.h"
#include "platform/link_target.h"

namespace zib {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Base-10 text to a 32-bit unsigned number as strtoul reads it: leading white space, an
// optional sign ("-" negates modulo 2^32), then digits up to the first other character. No
// digit, or a magnitude past 4294967295, gives no value.
std::optional<uint32_t> ParseValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i]))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  uint64_t magnitude = 0;
  size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    magnitude = magnitude * 10 + static_cast<uint64_t>(text[i] - '0');
    if (magnitude > UINT32_MAX)
      return std::nullopt;
  }
  if (digits == 0)
    return std::nullopt;
  uint32_t value = static_cast<uint32_t>(magnitude);
  return negative ? static_cast<uint32_t>(0u - value) : value;
}

int KeyIndex(std::string_view key) {
  for (int k = 0; k < SaveKeyCount; ++k)
    if (SaveKeyNames[k] == key)
      return k;
  return -1;
}

void ParseLine(std::string_view line, PersistentValues& values) {
  if (line.empty() || line.front() == '#')
    return;
  size_t equals = line.find('=');
  if (equals == std::string_view::npos)
    return;
  int key = KeyIndex(line.substr(0, equals));
  if (key < 0)
    return;
  if (std::optional<uint32_t> value = ParseValue(line.substr(equals + 1)))
    values[key] = *value;
}

} // namespace

std::filesystem::path SavePath() {
  return platform::UserDataFolder() / MakerName / ProductName / "zib-save.txt";
}

std::filesystem::path LockPathFor(const std::filesystem::path& savePath) {
  return std::filesystem::path(savePath).replace_extension(".lock");
}

std::filesystem::path TemporaryPathFor(const std::filesystem::path& savePath) {
  std::filesystem::path temporary = savePath;
  temporary += ".tmp";
  return temporary;
}

std::string ComposeSaveText(const PersistentValues& values) {
  // Lines end CR LF as a text-mode stream writes them on the system the file format comes
  // from; readers there and here take either ending.
  std::string text;
  text.reserve(640);
  text.append(SaveFileHeader).append("\r\n");
  for (int k = 0; k < SaveKeyCount; ++k)
    text.append(SaveKeyNames[k]).append("=").append(std::to_string(values[k])).append("\r\n");
  return text;
}

void ParseSaveText(std::string_view text, PersistentValues& values) {
  values.fill(0);
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    ParseLine(line, values);
  }
}

bool LoadSave(const std::filesystem::path& savePath, PersistentValues& values) {
  values.fill(0);
  std::string text;
  if (!platform::ReadRegularFileLines(savePath, SaveFileReadLimit, text))
    return false;
  ParseSaveText(text, values);
  return true;
}

bool WriteSave(const std::filesystem::path& savePath, const PersistentValues& values) {
  std::error_code ignored; // a folder that cannot be made shows as a failed open below
  std::filesystem::create_directories(savePath.parent_path(), ignored);
  // Through a link the file it names is replaced, beside itself, and the link stays.
  const std::filesystem::path target = platform::FinalLinkTarget(savePath);
  if (target.empty())
    return false;
  return platform::ReplaceFile(target, TemporaryPathFor(target), ComposeSaveText(values));
}

} // namespace zib
