// The VST3 module as a host first meets it: its exports, the factory and class information,
// the factory's references, the module count and instance creation through the factory.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "tests/support/temp_home.h"
#include "tests/support/vst3_test_host.h"

namespace zib::test {
namespace {

using namespace vst3;

class Vst3ModuleTest : public ::testing::Test {
protected:
  TempHome home;
  Vst3Module vst;

  void SetUp() override {
    ASSERT_TRUE(vst.module.IsLoaded()) << vst.module.Error();
    ASSERT_TRUE(vst.getFactory && vst.initDll && vst.exitDll);
#ifndef _WIN32
    ASSERT_TRUE(vst.moduleEntry && vst.moduleExit);
#endif
  }
};

// Windows hosts know InitDll and ExitDll alone; Linux hosts call ModuleEntry and ModuleExit.
TEST_F(Vst3ModuleTest, ExportsOnlyItsEntryPoints) {
#ifdef _WIN32
  const std::set<std::string> expected = {"GetPluginFactory", "InitDll", "ExitDll"};
#else
  const std::set<std::string> expected = {"GetPluginFactory", "InitDll", "ExitDll", "ModuleEntry",
                                          "ModuleExit"};
#endif
  EXPECT_EQ(DefinedDynamicSymbols(Vst3ModulePath()), expected);
}

TEST_F(Vst3ModuleTest, BundleHasThisSystemsLayout) {
  const std::string path = Vst3ModulePath();
#ifdef _WIN32
  EXPECT_NE(path.find("/Zib.vst3/Contents/x86_64-win/Zib.vst3"), std::string::npos) << path;
#else
  EXPECT_NE(path.find("/Zib.vst3/Contents/x86_64-linux/Zib.so"), std::string::npos) << path;
#endif
}

TEST_F(Vst3ModuleTest, FactoryInformation) {
  Ptr<IPluginFactory> factory(vst.getFactory());
  ASSERT_TRUE(factory);
  PFactoryInfo info;
  std::memset(&info, 0x55, sizeof info);
  ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
  EXPECT_STREQ(info.vendor, "Brimvale");
  EXPECT_EQ(std::string(info.url).rfind("https://", 0), 0u) << info.url;
  EXPECT_EQ(std::string(info.url) + "/", ZIB_RELEASE_PREFIX_SITE) << "the release pages' site root";
  EXPECT_NE(std::string(info.email).find('@'), std::string::npos) << info.email;
  EXPECT_EQ(info.flags, 16);
  // Text fields are zero-filled behind the text.
  for (size_t i = std::strlen(info.vendor); i < sizeof info.vendor; ++i)
    ASSERT_EQ(info.vendor[i], 0) << i;
}

TEST_F(Vst3ModuleTest, ClassInformationInEveryForm) {
  Ptr<IPluginFactory> factory(vst.getFactory());
  ASSERT_TRUE(factory);
  ASSERT_EQ(factory->countClasses(), 1);
#ifdef _WIN32
  // The COM layout: the first word least significant byte first, each half of the second word
  // least significant byte first, the last two words most significant byte first. A Windows
  // host reads it as a GUID, whose text is the four words in order.
  const unsigned char expectedId[16] = {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F,
                                        'B',  'm',  'V',  'l',  'Z',  'i',  'b',  'p'};
  const int shownOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
#else
  // Each of the four words most significant byte first, as the SDK lays them out on Linux; a
  // Linux host shows the bytes in this order, the same text a Windows host shows for the COM
  // layout of the Windows build.
  const unsigned char expectedId[16] = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E,
                                        'B',  'm',  'V',  'l',  'Z',  'i',  'b',  'p'};
  const int shownOrder[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
#endif
  auto shown = [&shownOrder](const char* cid) {
    std::string text;
    for (int i = 0; i < 16; ++i) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(cid[shownOrder[i]]));
      text += hex;
    }
    return text;
  };

  PClassInfo basic;
  ASSERT_EQ(factory->getClassInfo(0, &basic), kResultOk);
  EXPECT_EQ(std::memcmp(basic.cid, expectedId, 16), 0);
  EXPECT_EQ(shown(basic.cid), "F2AEE70D00DE4F4E426D566C5A696270");
  EXPECT_EQ(basic.cardinality, 2147483647);
  EXPECT_STREQ(basic.category, "Audio Module Class");
  EXPECT_STREQ(basic.name, "Zib");

  auto factory2 = Ptr<IPluginFactory2>::Query(factory.get());
  ASSERT_TRUE(factory2);
  PClassInfo2 info;
  std::memset(&info, 0x55, sizeof info);
  ASSERT_EQ(factory2->getClassInfo2(0, &info), kResultOk);
  EXPECT_EQ(std::memcmp(info.cid, expectedId, 16), 0);
  EXPECT_EQ(info.cardinality, 2147483647);
  EXPECT_STREQ(info.category, "Audio Module Class");
  EXPECT_STREQ(info.name, "Zib");
  EXPECT_EQ(info.classFlags, 2u);
  EXPECT_STREQ(info.subCategories, "Fx");
  EXPECT_STREQ(info.vendor, "");
  EXPECT_STREQ(info.version, "1.0.0");
  EXPECT_STREQ(info.sdkVersion, "VST 3.8.1");
  for (size_t i = 0; i < sizeof info.vendor; ++i)
    ASSERT_EQ(info.vendor[i], 0) << i;

  auto factory3 = Ptr<IPluginFactory3>::Query(factory.get());
  ASSERT_TRUE(factory3);
  PClassInfoW wide;
  ASSERT_EQ(factory3->getClassInfoUnicode(0, &wide), kResultOk);
  EXPECT_EQ(std::memcmp(wide.cid, expectedId, 16), 0);
  EXPECT_EQ(std::u16string(wide.name), u"Zib");
  EXPECT_EQ(std::u16string(wide.version), u"1.0.0");
  EXPECT_EQ(std::u16string(wide.sdkVersion), u"VST 3.8.1");
  EXPECT_STREQ(wide.subCategories, "Fx");
  EXPECT_EQ(factory3->setHostContext(nullptr), kResultOk);

  for (int32 index : {-1, 1, 7}) {
    EXPECT_NE(factory->getClassInfo(index, &basic), kResultOk) << index;
    EXPECT_NE(factory2->getClassInfo2(index, &info), kResultOk) << index;
    EXPECT_NE(factory3->getClassInfoUnicode(index, &wide), kResultOk) << index;
  }
}

TEST_F(Vst3ModuleTest, FactoryIsSharedWhileHeldAndRebuiltAfterRelease) {
  IPluginFactory* first = vst.getFactory();
  IPluginFactory* second = vst.getFactory();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  // Two references in all: one more makes three, and three releases end it.
  EXPECT_EQ(first->addRef(), 3u);
  EXPECT_EQ(first->release(), 2u);
  EXPECT_EQ(second->release(), 1u);
  EXPECT_EQ(first->release(), 0u);

  Ptr<IPluginFactory> again(vst.getFactory());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->addRef(), 2u); // a fresh factory, holding only our reference
  again->release();
  ASSERT_EQ(again->countClasses(), 1);
  PClassInfo info;
  ASSERT_EQ(again->getClassInfo(0, &info), kResultOk);
  EXPECT_STREQ(info.name, "Zib");
}

TEST_F(Vst3ModuleTest, ModuleCountIsSharedByBothEntryPairs) {
  struct Step {
    const char* call;
    bool expected;
  };
  // InitDll/ExitDll alone first, then (on Linux) mixed with the Linux pair; the failed ExitDll
  // leaves the count at -1, which the InitDll after it brings back to 0.
#ifdef _WIN32
  const Step steps[] = {{"InitDll", true}, {"InitDll", true},  {"ExitDll", true},
                        {"ExitDll", true}, {"ExitDll", false}, {"InitDll", true},
                        {"InitDll", true}, {"ExitDll", true},  {"ExitDll", false}};
#else
  const Step steps[] = {{"InitDll", true},    {"InitDll", true}, {"ExitDll", true},     {"ExitDll", true},
                        {"ExitDll", false},   {"InitDll", true}, {"ModuleEntry", true}, {"InitDll", true},
                        {"ModuleExit", true}, {"ExitDll", true}, {"ModuleExit", false}};
#endif
  int index = 0;
  for (const Step& step : steps) {
    bool result = false;
    if (std::strcmp(step.call, "InitDll") == 0)
      result = vst.initDll();
    else if (std::strcmp(step.call, "ExitDll") == 0)
      result = vst.exitDll();
    else if (std::strcmp(step.call, "ModuleEntry") == 0)
      result = vst.moduleEntry(nullptr);
    else
      result = vst.moduleExit();
    EXPECT_EQ(result, step.expected) << "step " << index << ": " << step.call;
    ++index;
  }
}

TEST_F(Vst3ModuleTest, CreatesOnlyItsClassAndOnlyKnownInterfaces) {
  ASSERT_TRUE(vst.EnterModule());
  Ptr<IPluginFactory> factory(vst.getFactory());
  PClassInfo info;
  ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);

  void* obj = reinterpret_cast<void*>(0x1);
  TUID otherClass = {};
  EXPECT_NE(factory->createInstance(otherClass, IComponent::iid.bytes, &obj), kResultOk);
  EXPECT_EQ(obj, nullptr);

  const int before = BaselineThreadCount();
  obj = reinterpret_cast<void*>(0x1);
  EXPECT_NE(factory->createInstance(info.cid, IPluginFactory::iid.bytes, &obj), kResultOk);
  EXPECT_EQ(obj, nullptr);
  // The instance built for the refused interface is gone again, and its engine with it.
  for (int i = 0; i < 2000 && ThreadCount() > before; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_LE(ThreadCount(), before);

  for (const Uid* iid : {&IAudioProcessor::iid, &IComponent::iid, &IEditController::iid, &FUnknown::iid}) {
    obj = nullptr;
    ASSERT_EQ(factory->createInstance(info.cid, iid->bytes, &obj), kResultOk);
    ASSERT_NE(obj, nullptr);
    auto* unknown = static_cast<FUnknown*>(obj);
    auto processor = Ptr<IAudioProcessor>::Query(unknown);
    auto component = Ptr<IComponent>::Query(unknown);
    auto controller = Ptr<IEditController>::Query(unknown);
    EXPECT_TRUE(processor && component && controller);
    unknown->release();
  }
  EXPECT_TRUE(vst.ExitModule());
}

TEST_F(Vst3ModuleTest, ConstructionFailureGivesNoInstance) {
  // The engine's data folder cannot be made below a plain file.
  const auto blocker = home.Root() / "not-a-folder";
  std::ofstream(blocker) << "x";
  home.PointDataHome(blocker / "data");
  Ptr<IPluginFactory> factory(vst.getFactory());
  PClassInfo info;
  ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
  void* obj = reinterpret_cast<void*>(0x1);
  EXPECT_NE(factory->createInstance(info.cid, IAudioProcessor::iid.bytes, &obj), kResultOk);
  EXPECT_EQ(obj, nullptr);

  // Once the folder can be made, the same factory creates again.
  home.PointDataHome(home.Root() / "data");
  ASSERT_EQ(factory->createInstance(info.cid, IAudioProcessor::iid.bytes, &obj), kResultOk);
  static_cast<FUnknown*>(obj)->release();
}

} // namespace
} // namespace zib::test
