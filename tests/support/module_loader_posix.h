#pragma once
// The Linux side of module_loader.h: dlopen, nm and /proc/self/task.
#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace zib::test {

// One dlopen of a module; dlclose on destruction.
class LoadedModule {
public:
  explicit LoadedModule(const char* path) : handle(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle)
      error = dlerror();
    else
      PinLibrariesBesides(path);
  }
  ~LoadedModule() { Close(); }
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  bool IsLoaded() const { return handle != nullptr; }
  const std::string& Error() const { return error; }
  void* Symbol(const char* name) const { return handle ? dlsym(handle, name) : nullptr; }
  template <typename T> T Function(const char* name) const { return reinterpret_cast<T>(Symbol(name)); }
  void Close() {
    if (handle)
      dlclose(handle);
    handle = nullptr;
  }

  // Whether the file is still mapped into the process (dlopen without loading it).
  static bool IsResident(const char* path) {
    void* probe = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (probe)
      dlclose(probe);
    return probe != nullptr;
  }

private:
  // A host process keeps the system libraries it has loaded (Cairo, X11 and theirs) for its
  // whole life; only the plug-in module comes and goes. Pin every library now loaded except
  // the module, so unloading the module unloads the module alone. (Pixman, beneath Cairo,
  // leaks its global tables when it is unloaded, which the leak checker would report.)
  static void PinLibrariesBesides(const char* modulePath) {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
          if (info->dlpi_name && info->dlpi_name[0])
            static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
          return 0;
        },
        &names);
    const std::filesystem::path module = std::filesystem::weakly_canonical(modulePath);
    for (const std::string& name : names) {
      std::error_code ignored;
      if (std::filesystem::weakly_canonical(name, ignored) == module)
        continue;
      if (void* pinned = dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
        dlclose(pinned);
    }
  }

  void* handle;
  std::string error;
};

// The symbols a module defines in its dynamic symbol table, as nm lists them.
inline std::set<std::string> DefinedDynamicSymbols(const char* path) {
  std::set<std::string> names;
  FILE* pipe = popen((std::string("nm -D --defined-only '") + path + "'").c_str(), "r");
  char line[512];
  while (pipe && fgets(line, sizeof line, pipe)) {
    char address[64], type[8], name[400];
    if (sscanf(line, "%63s %7s %399s", address, type, name) == 3)
      names.insert(name);
  }
  if (pipe)
    pclose(pipe);
  return names;
}

inline int ThreadCount() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(dir)) {
      if (entry->d_name[0] != '.')
        ++count;
    }
    closedir(dir);
  }
  return count;
}

} // namespace zib::test
