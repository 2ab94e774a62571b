#pragma once
// Who and what this product is: the one place for the names, codes, version and addresses that
// the plug-in configuration, both module entries, the standalone and the update check report.
//
// The preprocessor part is plain enough for a Windows resource script to include; everything
// else is hidden from the resource compiler.
#define ZIB_PRODUCT_NAME "Zib"
#define ZIB_MAKER_NAME "Brimvale"
// The Windows version resource states its own file and product version, apart from the product
// version the plug-in reports (ProductVersion): text, then the four numbers of the resource's
// fixed record.
#define ZIB_RESOURCE_VERSION_TEXT "0.0.1"
#define ZIB_RESOURCE_VERSION_NUMBERS 0, 0, 1, 0

#ifndef RC_INVOKED
#include <cstdint>

#include "engine/product_build.h"

namespace zib {

inline constexpr const char* ProductName = ZIB_PRODUCT_NAME;
inline constexpr const char* MakerName = ZIB_MAKER_NAME;
inline constexpr const char* MakerEmail = "support@brimvale.example";

// The plug-in's and the maker's four-character codes.
inline constexpr char PluginCode[] = "Zibp";
inline constexpr char MakerCode[] = "BmVl";
// The CLAP plug-in id.
inline constexpr const char* ClapId = "com.Brimvale.Zib";
// The VST3 class ID as its four 32-bit words: these two, then MakerCode and PluginCode.
inline constexpr uint32_t Vst3ClassIdWord1 = 0xF2AEE70D;
inline constexpr uint32_t Vst3ClassIdWord2 = 0x00DE4F4E;

// The version as the plug-in configuration packs it: major * 65536 + minor * 256 + patch.
inline constexpr int ProductVendorVersion =
    ProductVersionMajor * 65536 + ProductVersionMinor * 256 + ProductVersionPatch;

} // namespace zib
#endif
