#pragma once
// iplug::IPlugAPP: the plug-in base of the standalone program. Its instance information is
// the standalone host that creates it; the host never fills the transport, so it stays stopped.
#include "framework/igraphics/editor_delegate.h"
#include "framework/iplug_processor.h"

namespace iplug {

class IPlugAPPHost;

class IPlugAPP : public IPlugProcessor, public igraphics::IGEditorDelegate {
public:
  using InstanceInfo = IPlugAPPHost*;

  // Thread: UI.
  IPlugAPP(const PluginConfig& config, const InstanceInfo& host);
  ~IPlugAPP() override;
};

} // namespace iplug

// The standalone form of the plug-in's factory, written by the plug-in: returns the new
// instance, or null when it cannot be allocated; a failing constructor's exception passes
// through. Called by the standalone host with itself; it constructs the instance under
// iplug::ModuleCreationLock(). Thread: UI.
iplug::IPlugAPP* CreatePlugin(iplug::IPlugAPPHost* host);
