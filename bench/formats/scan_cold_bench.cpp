// What a host's scanner pays for each module the first time it meets it: every scan runs in a
// fresh process (load, factory, create, destroy, unload), Zib.clap, Zib.vst3 and a minimal CLAP
// module take turns round after round, and the medians are compared with the minimal one's.
//   scan_cold_bench [--rounds N] [--clap PATH] [--vst3 PATH] [--minimal PATH]
// The paths default to the modules of this build. Also printed: how many libraries each module
// maps besides itself, and beside the ratio of the medians the median of the ratios within each
// round, whose three scans ran back to back and so met the same load on the machine.
#include <dlfcn.h>
#include <link.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/clap/clap_core.h"
#include "framework/vst3/vst3_component.h"
#include "framework/vst3/vst3_factory.h"

namespace {

using Clock = std::chrono::steady_clock;

int LoadedObjects() {
  int count = 0;
  dl_iterate_phdr([](dl_phdr_info*, size_t, void* n) { return ++*static_cast<int*>(n), 0; }, &count);
  return count;
}

// Milliseconds of each phase of a scan: dlopen and entry, factory to a created instance,
// destroy and module exit, dlclose.
constexpr int PhaseCount = 4;
const char* const PhaseNames[PhaseCount] = {"load", "create", "destroy", "unload"};

// One scan in this (fresh) process; prints the phases' milliseconds and the libraries mapped
// besides the module.
int ScanHere(const std::string& kind, const char* path) {
  const clap_host host = {CLAP_VERSION, nullptr, "scan",  "bench", "",
                          "1.0",        nullptr, nullptr, nullptr, nullptr};
  const int before = LoadedObjects();
  const auto t0 = Clock::now();
  void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  int mapped = 0;
  Clock::time_point t[PhaseCount + 1] = {t0};
  if (kind == "clap") {
    const auto* entry = static_cast<const clap_plugin_entry*>(dlsym(module, "clap_entry"));
    if (entry == nullptr || !entry->init(path))
      return 1;
    t[1] = Clock::now();
    const auto* factory = static_cast<const clap_plugin_factory*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
    const clap_plugin_descriptor* descriptor = factory->get_plugin_descriptor(factory, 0);
    const clap_plugin* plugin = factory->create_plugin(factory, &host, descriptor->id);
    if (plugin == nullptr || !plugin->init(plugin))
      return 1;
    t[2] = Clock::now();
    mapped = LoadedObjects() - before - 1;
    plugin->destroy(plugin);
    entry->deinit();
  } else {
    const auto moduleEntry = reinterpret_cast<bool (*)(void*)>(dlsym(module, "ModuleEntry"));
    const auto moduleExit = reinterpret_cast<bool (*)()>(dlsym(module, "ModuleExit"));
    const auto getFactory = reinterpret_cast<vst3::GetFactoryProc>(dlsym(module, "GetPluginFactory"));
    if (moduleEntry == nullptr || moduleExit == nullptr || getFactory == nullptr || !moduleEntry(module))
      return 1;
    t[1] = Clock::now();
    vst3::IPluginFactory* factory = getFactory();
    void* f2 = nullptr;
    vst3::PClassInfo2 info;
    if (factory->queryInterface(vst3::IPluginFactory2::iid.bytes, &f2) != vst3::kResultOk)
      return 1;
    static_cast<vst3::IPluginFactory2*>(f2)->getClassInfo2(0, &info);
    static_cast<vst3::IPluginFactory2*>(f2)->release();
    void* object = nullptr;
    if (factory->createInstance(info.cid, vst3::IComponent::iid.bytes, &object) != vst3::kResultOk)
      return 1;
    auto* component = static_cast<vst3::IComponent*>(object);
    component->initialize(nullptr);
    t[2] = Clock::now();
    mapped = LoadedObjects() - before - 1;
    component->terminate();
    component->release();
    factory->release();
    moduleExit();
  }
  t[3] = Clock::now();
  dlclose(module);
  t[4] = Clock::now();
  for (int i = 0; i < PhaseCount; ++i)
    std::printf("%.4f ", std::chrono::duration<double, std::milli>(t[i + 1] - t[i]).count());
  std::printf("%d\n", mapped);
  return 0;
}

struct Module {
  Module(const char* n, const char* k, const char* p) : name(n), kind(k), path(p) {}
  const char* name;
  std::string kind, path;
  std::vector<double> ms; // whole scans
  std::vector<double> phases[PhaseCount];
  int libraries = -1;
};

// Runs one scan in a child process started afresh from this program.
bool ScanInChild(Module& m) {
  int out[2];
  if (pipe(out) != 0)
    return false;
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execl("/proc/self/exe", "scan_cold_bench", "--child", m.kind.c_str(), m.path.c_str(), nullptr);
    _exit(127);
  }
  close(out[1]);
  char line[128] = {};
  ssize_t n = 0, got = 0;
  while (got < ssize_t(sizeof line) - 1 && (n = read(out[0], line + got, sizeof line - 1 - size_t(got))) > 0)
    got += n;
  close(out[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return false;
  double phase[PhaseCount] = {};
  int libraries = 0;
  if (std::sscanf(line, "%lf %lf %lf %lf %d", &phase[0], &phase[1], &phase[2], &phase[3], &libraries) != 5)
    return false;
  m.ms.push_back(phase[0] + phase[1] + phase[2] + phase[3]);
  for (int i = 0; i < PhaseCount; ++i)
    m.phases[i].push_back(phase[i]);
  m.libraries = libraries;
  return true;
}

double Quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[size_t(q * double(v.size() - 1) + 0.5)];
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
    return ScanHere(argv[2], argv[3]);

  int rounds = 200;
  Module modules[] = {{"Zib.clap", "clap", ZIB_CLAP_MODULE},
                      {"Zib.vst3", "vst3", ZIB_VST3_MODULE},
                      {"minimal.clap", "clap", ZIB_MINIMAL_CLAP_MODULE}};
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--rounds")
      rounds = std::max(1, std::atoi(argv[i + 1]));
    else if (option == "--clap")
      modules[0].path = argv[i + 1];
    else if (option == "--vst3")
      modules[1].path = argv[i + 1];
    else if (option == "--minimal")
      modules[2].path = argv[i + 1];
    else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      return 2;
    }
  }

  // The engine of each Zib instance reads its save file; keep it away from the real home.
  char scratch[] = "/tmp/zib-scan-XXXXXX";
  if (mkdtemp(scratch) == nullptr)
    return 1;
  setenv("HOME", scratch, 1);
  setenv("XDG_DATA_HOME", scratch, 1);

  // Alternating, and each round in another order, so drift in the machine's load spreads
  // evenly over the three.
  bool ok = true;
  for (int r = 0; r < rounds && ok; ++r)
    for (int k = 0; k < 3 && ok; ++k)
      ok = ScanInChild(modules[(r + k) % 3]);
  std::filesystem::remove_all(scratch);
  if (!ok) {
    std::fprintf(stderr, "a scan failed\n");
    return 1;
  }

  const double anchor = Quantile(modules[2].ms, 0.5);
  std::printf("cold scan, %d rounds, each in a fresh process (median, quartiles in ms)\n", rounds);
  for (const Module& m : modules) {
    std::vector<double> paired(m.ms.size());
    for (size_t r = 0; r < paired.size(); ++r)
      paired[r] = m.ms[r] / modules[2].ms[r];
    std::printf(
        "  %-13s median %7.3f ms  [%7.3f, %7.3f]  libraries mapped %3d  ratio %.2fx  (per round %.2fx)\n",
        m.name, Quantile(m.ms, 0.5), Quantile(m.ms, 0.25), Quantile(m.ms, 0.75), m.libraries,
        Quantile(m.ms, 0.5) / anchor, Quantile(paired, 0.5));
    std::printf("  %-13s", "");
    for (int i = 0; i < PhaseCount; ++i)
      std::printf(" %s %.3f", PhaseNames[i], Quantile(m.phases[i], 0.5));
    std::printf("  (phase medians)\n");
  }
  std::printf("goal: each Zib module at most 1.50x the minimal module\n");
  return 0;
}
