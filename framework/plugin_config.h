#pragma once
// The fixed description of a plug-in that its class hands to the framework base.
#include <cstdint>

namespace iplug {

// Packs a four-character code, first character in the most significant byte.
constexpr int32_t FourCharCode(const char (&code)[5]) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
                              (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
                              (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
                              static_cast<uint32_t>(static_cast<unsigned char>(code[3])));
}

// Fields in the framework's order. Texts point at static storage owned by the plug-in.
struct PluginConfig {
  int nParams = 0;
  int nPresets = 1;
  const char* channelIO = ""; // space-separated "in-out" pairs, e.g. "1-1 2-2"
  const char* pluginName = "";
  const char* productName = "";
  const char* makerName = "";
  int vendorVersion = 0; // major * 65536 + minor * 256 + patch
  int32_t uniqueId = 0;
  int32_t makerId = 0;
  int latency = 0; // in samples
  bool takesMidiInput = false;
  bool givesMidiOutput = false;
  bool supportsMpe = false;
  bool keepsStateAsChunk = false;
  int plugType = 0; // 0: effect
  bool hasEditor = false;
  int editorWidth = 0;
  int editorHeight = 0;
  int minWidth = 0;
  int maxWidth = 0;
  int minHeight = 0;
  int maxHeight = 0;
  bool hostResize = false;
  const char* bundleId = "";
  const char* appGroupId = "";
};

} // namespace iplug
