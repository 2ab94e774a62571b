/*
 * Reads and writes files byte for byte, deletes a TempFolder's tree, and derives the save folder
 * from dataHome at the call, so it follows PointDataHome.
 */
#include "tests/support/temp_home.h"

#include <fstream>
#include <sstream>

#include "engine/product.h"

namespace zib::test {

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteWholeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
}

TempFolder::~TempFolder() {
  // With an error_code, a failed removal does not throw from the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

std::filesystem::path TempHome::SaveFolder() const { return dataHome / MakerName / ProductName; }

void TempHome::WriteSaveText(const std::string& text) const {
  // An ofstream creates no folders, so this comes first.
  std::filesystem::create_directories(SaveFolder());
  WriteWholeFile(SaveFile(), text);
}

} // namespace zib::test
