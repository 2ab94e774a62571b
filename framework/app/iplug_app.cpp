#include "framework/app/iplug_app.h"

namespace iplug {

IPlugAPP::IPlugAPP(const PluginConfig& config, const InstanceInfo& host)
    : IPlugProcessor(config), appHost(host) {}

IPlugAPP::~IPlugAPP() = default;

} // namespace iplug
