#pragma once
// Our own declarations of the VST3 binary interface, base layer: scalar types, result codes,
// 16-byte identifiers, FUnknown, IPluginBase and IBStream.
//
// The ABI is C++ single-inheritance vtables as GCC lays them out on x86-64 (Linux, and MinGW
// on Windows, where the layout is COM's): every interface is a class of pure virtual functions
// in the documented order, with no virtual destructor (a protected one keeps deletion through
// an interface impossible). Methods use the
// platform's default calling convention (the SDK's PLUGIN_API is empty on Linux, and its
// __stdcall on x86-64 Windows is that system's one convention).
#include <cstdint>
#include <cstring>

namespace vst3 {

using int8 = int8_t;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using tresult = int32;
using TBool = uint8;
using char16 = char16_t;
using TUID = char[16];
using FIDString = const char*;

#if defined(_WIN32)
// Result codes on Windows: COM's HRESULT values.
constexpr tresult kNoInterface = static_cast<tresult>(0x80004002); // E_NOINTERFACE
constexpr tresult kResultOk = 0;                                   // S_OK
constexpr tresult kResultTrue = kResultOk;
constexpr tresult kResultFalse = 1;                                    // S_FALSE
constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057); // E_INVALIDARG
constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001);  // E_NOTIMPL
constexpr tresult kInternalError = static_cast<tresult>(0x80004005);   // E_FAIL
constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFF);  // E_UNEXPECTED
constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000E);     // E_OUTOFMEMORY
#else
// Result codes of the non-COM platforms (Linux, macOS).
constexpr tresult kNoInterface = -1;
constexpr tresult kResultOk = 0;
constexpr tresult kResultTrue = kResultOk;
constexpr tresult kResultFalse = 1;
constexpr tresult kInvalidArgument = 2;
constexpr tresult kNotImplemented = 3;
constexpr tresult kInternalError = 4;
constexpr tresult kNotInitialized = 5;
constexpr tresult kOutOfMemory = 6;
#endif

// A 16-byte identifier given as four 32-bit words, laid out as the SDK lays out the same words
// on each platform. Windows keeps the COM GUID layout: the first word least significant byte
// first, each half of the second word least significant byte first, the last two words most
// significant byte first. Everywhere else each word lies most significant byte first. Hosts
// show an identifier as the four words in hexadecimal on either platform, so one identifier
// reads the same on both. Interface and class identifiers alike take their layout from here.
struct Uid {
  char bytes[16];

  static constexpr Uid FromWords(uint32 w1, uint32 w2, uint32 w3, uint32 w4) {
#ifdef _WIN32
    return ComLayout(w1, w2, w3, w4);
#else
    return WordLayout(w1, w2, w3, w4);
#endif
  }

  // The two layouts by name, for the tests that pin them on any platform.
  static constexpr Uid WordLayout(uint32 w1, uint32 w2, uint32 w3, uint32 w4) {
    const uint32 words[4] = {w1, w2, w3, w4};
    Uid uid{};
    for (int w = 0; w < 4; ++w) {
      for (int b = 0; b < 4; ++b)
        uid.bytes[w * 4 + b] = static_cast<char>((words[w] >> (24 - 8 * b)) & 0xFF);
    }
    return uid;
  }
  static constexpr Uid ComLayout(uint32 w1, uint32 w2, uint32 w3, uint32 w4) {
    Uid uid = WordLayout(w1, w2, w3, w4);
    const Uid plain = uid;
    for (int b = 0; b < 4; ++b) // the first word reversed
      uid.bytes[b] = plain.bytes[3 - b];
    uid.bytes[4] = plain.bytes[5]; // each half of the second word reversed
    uid.bytes[5] = plain.bytes[4];
    uid.bytes[6] = plain.bytes[7];
    uid.bytes[7] = plain.bytes[6];
    return uid;
  }

  bool Matches(const char* other) const { return other && std::memcmp(bytes, other, 16) == 0; }
};

class FUnknown {
public:
  virtual tresult queryInterface(const TUID iid, void** obj) = 0;
  virtual uint32 addRef() = 0;
  virtual uint32 release() = 0;
  static constexpr Uid iid = Uid::FromWords(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

protected:
  ~FUnknown() = default;
};

class IPluginBase : public FUnknown {
public:
  virtual tresult initialize(FUnknown* context) = 0;
  virtual tresult terminate() = 0;
  static constexpr Uid iid = Uid::FromWords(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

protected:
  ~IPluginBase() = default;
};

enum IStreamSeekMode : int32 { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };

class IBStream : public FUnknown {
public:
  virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
  virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
  virtual tresult seek(int64 pos, int32 mode, int64* result) = 0;
  virtual tresult tell(int64* pos) = 0;
  static constexpr Uid iid = Uid::FromWords(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);

protected:
  ~IBStream() = default;
};

// Copies text into a fixed field and zero-fills the rest. A text that does not fit is cut so
// that the field still ends in a zero: hosts read these fields as terminated strings.
template <typename Char, int N> void CopyText(Char (&field)[N], const char* text) {
  int i = 0;
  for (; text && text[i] != 0 && i < N - 1; ++i)
    field[i] = static_cast<Char>(static_cast<unsigned char>(text[i]));
  for (; i < N; ++i)
    field[i] = 0;
}

} // namespace vst3
