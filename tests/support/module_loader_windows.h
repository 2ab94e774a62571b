#pragma once
// The Windows side of module_loader.h: LoadLibraryW / GetProcAddress / FreeLibrary, the export
// and import tables read from the module file itself, and a Toolhelp snapshot of the threads.
#include <windows.h>
// zib::platform::ReplaceFile is ours, not the system's ReplaceFileW that windows.h names so.
#undef ReplaceFile
#include <tlhelp32.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace zib::test {

inline std::filesystem::path ModuleFilePath(const char* utf8Path) {
  return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8Path)));
}

// One LoadLibraryW of a module; FreeLibrary on destruction.
class LoadedModule {
public:
  explicit LoadedModule(const char* path)
      : handle(LoadLibraryW(ModuleFilePath(path).make_preferred().c_str())) {
    if (!handle)
      error = "LoadLibraryW failed with error " + std::to_string(GetLastError()) + " for " + path;
  }
  ~LoadedModule() { Close(); }
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  bool IsLoaded() const { return handle != nullptr; }
  const std::string& Error() const { return error; }
  void* Symbol(const char* name) const {
    return handle ? reinterpret_cast<void*>(GetProcAddress(handle, name)) : nullptr;
  }
  template <typename T> T Function(const char* name) const { return reinterpret_cast<T>(Symbol(name)); }
  void Close() {
    if (handle)
      FreeLibrary(handle);
    handle = nullptr;
  }

  // Whether the module is still mapped into the process (looked up without loading it).
  static bool IsResident(const char* path) {
    return GetModuleHandleW(ModuleFilePath(path).make_preferred().c_str()) != nullptr;
  }

private:
  HMODULE handle;
  std::string error;
};

// A PE file's bytes and the directories a test reads from them: the exported names and the
// imported DLLs. Empty when the file is not a 64-bit PE image.
class PeFile {
public:
  PeFile(const PeFile&) = delete; // the headers point into the bytes
  PeFile& operator=(const PeFile&) = delete;
  explicit PeFile(const char* path) {
    std::ifstream in(ModuleFilePath(path), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const auto* dos = At<IMAGE_DOS_HEADER>(0);
    if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE)
      return;
    nt = At<IMAGE_NT_HEADERS64>(static_cast<size_t>(dos->e_lfanew));
    if (!nt || nt->Signature != IMAGE_NT_SIGNATURE ||
        nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
      nt = nullptr;
      return;
    }
    const size_t sectionsAt = static_cast<size_t>(dos->e_lfanew) +
                              offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                              nt->FileHeader.SizeOfOptionalHeader;
    for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i)
      if (const auto* section = At<IMAGE_SECTION_HEADER>(sectionsAt + i * sizeof(IMAGE_SECTION_HEADER)))
        sections.push_back(*section);
  }

  std::set<std::string> ExportedNames() const {
    std::set<std::string> names;
    const auto* dir = Directory<IMAGE_EXPORT_DIRECTORY>(IMAGE_DIRECTORY_ENTRY_EXPORT);
    if (!dir)
      return names;
    for (DWORD i = 0; i < dir->NumberOfNames; ++i)
      if (const auto* rva = AtRva<DWORD>(dir->AddressOfNames + i * sizeof(DWORD)))
        names.insert(TextAtRva(*rva));
    return names;
  }

  // The DLL names as the import table spells them.
  std::vector<std::string> ImportedLibraries() const {
    std::vector<std::string> names;
    const auto* first = Directory<IMAGE_IMPORT_DESCRIPTOR>(IMAGE_DIRECTORY_ENTRY_IMPORT);
    if (!first)
      return names;
    const DWORD start = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    for (DWORD at = start;; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
      const auto* entry = AtRva<IMAGE_IMPORT_DESCRIPTOR>(at);
      if (!entry || entry->Name == 0)
        break;
      names.push_back(TextAtRva(entry->Name));
    }
    return names;
  }

private:
  template <typename T> const T* At(size_t offset) const {
    return offset + sizeof(T) <= bytes.size() ? reinterpret_cast<const T*>(bytes.data() + offset) : nullptr;
  }
  // A relative virtual address as an offset into the file, through the section holding it.
  bool FileOffset(DWORD rva, size_t& offset) const {
    for (const IMAGE_SECTION_HEADER& s : sections) {
      if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.SizeOfRawData) {
        offset = static_cast<size_t>(rva - s.VirtualAddress) + s.PointerToRawData;
        return true;
      }
    }
    return false;
  }
  template <typename T> const T* AtRva(DWORD rva) const {
    size_t offset = 0;
    return FileOffset(rva, offset) ? At<T>(offset) : nullptr;
  }
  std::string TextAtRva(DWORD rva) const {
    size_t offset = 0;
    if (!FileOffset(rva, offset) || offset >= bytes.size())
      return {};
    const char* text = bytes.data() + offset;
    return std::string(text, strnlen(text, bytes.size() - offset));
  }
  template <typename T> const T* Directory(int index) const {
    if (!nt || nt->OptionalHeader.NumberOfRvaAndSizes <= static_cast<DWORD>(index))
      return nullptr;
    const IMAGE_DATA_DIRECTORY& d = nt->OptionalHeader.DataDirectory[index];
    return d.VirtualAddress && d.Size ? AtRva<T>(d.VirtualAddress) : nullptr;
  }

  std::vector<char> bytes;
  const IMAGE_NT_HEADERS64* nt = nullptr;
  std::vector<IMAGE_SECTION_HEADER> sections;
};

// The names a module file exports, from its export table.
inline std::set<std::string> DefinedDynamicSymbols(const char* path) { return PeFile(path).ExportedNames(); }

inline int ThreadCount() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE)
    return 0;
  int count = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  const DWORD self = GetCurrentProcessId();
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == self)
      ++count;
  CloseHandle(snapshot);
  return count;
}

} // namespace zib::test
