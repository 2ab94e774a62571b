// Placeholder until the release check is written: it never reports a newer version.
#include "engine/update_checker.h"

namespace zib {

UpdateChecker::UpdateChecker(std::filesystem::path path, std::string version)
    : cachePath(std::move(path)), currentVersion(std::move(version)) {}
UpdateChecker::~UpdateChecker() = default;
std::string UpdateChecker::LatestVersion() const { return {}; }
void UpdateChecker::OpenReleasePage() {}

} // namespace zib
