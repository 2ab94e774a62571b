#pragma once
// The one place that picks the framework base a plug-in class derives from. The build
// compiles the plug-in's sources once per deliverable with exactly one of ZIB_FORMAT_APP,
// ZIB_FORMAT_VST3 or ZIB_FORMAT_CLAP defined. Every base B is an iplug::IPlugProcessor and an
// iplug::igraphics::IGEditorDelegate, names its instance information as B::InstanceInfo and
// is constructed as B(const PluginConfig&, const B::InstanceInfo&).
#if defined(ZIB_FORMAT_APP) + defined(ZIB_FORMAT_VST3) + defined(ZIB_FORMAT_CLAP) != 1
#error "define exactly one of ZIB_FORMAT_APP, ZIB_FORMAT_VST3, ZIB_FORMAT_CLAP"
#endif

#if defined(ZIB_FORMAT_APP)
#include "framework/app/iplug_app.h"
namespace iplug {
using PluginBase = IPlugAPP;
}
#elif defined(ZIB_FORMAT_VST3)
#include "framework/vst3/iplug_vst3.h"
namespace iplug {
using PluginBase = IPlugVST3;
}
#else
#include "framework/clap/iplug_clap.h"
namespace iplug {
using PluginBase = IPlugCLAP;
}
#endif

namespace iplug {
using InstanceInfo = PluginBase::InstanceInfo;
}
