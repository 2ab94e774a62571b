#include "framework/app/iplug_app.h"

namespace iplug {

// The host is the one that creates the instance; the processor itself needs nothing of it.
IPlugAPP::IPlugAPP(const PluginConfig& config, const InstanceInfo&) : IPlugProcessor(config) {}

IPlugAPP::~IPlugAPP() = default;

} // namespace iplug
