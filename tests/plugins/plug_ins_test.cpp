// The loader's codes and the callbacks' refusals, on the engine with a fake
// host: a missing file, a library loaded twice, a group removed with its
// library, effects found by name, and callbacks that arrive while no plug-in
// set is live.
#include "engine/script_runner.h"
#include "engine/variables.h"
#include "fake_host.h"
#include "plugins/plug_ins.h"
#include "plugins/plugin_callbacks.h"

#include <gtest/gtest.h>

namespace quarvel::plugins {
namespace {

const std::filesystem::path kProbe = QUARVEL_TEST_PLUGINS "/Probe.so";

class PlugInsTest : public ::testing::Test {
protected:
    // The order of these three matters: variables is built on host, and engine on both. Each test
    // makes its PlugIns as a local, so the plug-ins go before the engine they registered with.
    engine::testing::FakeHost host;
    engine::VariableStore variables{host};
    engine::ScriptEngine engine{host, variables};
};

TEST_F(PlugInsTest, LoadCodes) {
    PlugIns plugIns(engine, {});
    EXPECT_EQ(plugIns.LoadPlugIn(QUARVEL_TEST_PLUGINS "/NoSuch.so"), kMissing);
    EXPECT_EQ(plugIns.LoadPlugIn(kProbe), kLoaded);
    // The same file again is told apart from another library with a name already in use, which is
    // the next case but one below.
    EXPECT_EQ(plugIns.LoadPlugIn(kProbe), kAlreadyLoaded);
    // This library calls itself "probe", which clashes with the loaded "Probe" because group names
    // are compared without case.
    EXPECT_EQ(plugIns.LoadPlugIn(QUARVEL_TEST_PLUGINS "/Misfit5.so"), kNameConflict);
    EXPECT_EQ(plugIns.LoadPlugIn(QUARVEL_TEST_PLUGINS "/Misfit1.so"), kNotAPlugIn);
    // None of the refused loads may leave an entry behind.
    ASSERT_EQ(plugIns.Loaded().size(), 1u);
    EXPECT_NE(engine.Commands().FindGroupByName("PROBE"), nullptr);
}

TEST_F(PlugInsTest, EffectsByNameWithoutRegardToCase) {
    PlugIns plugIns(engine, {});
    ASSERT_EQ(plugIns.LoadPlugIn(kProbe), kLoaded);
    const EffectRec* effect = plugIns.FindEffect("probe draw");
    ASSERT_NE(effect, nullptr);
    // 7 is the number the Probe plug-in registers together with "Probe Draw".
    EXPECT_EQ(effect->ID, 7);
    EXPECT_EQ(plugIns.FindEffect("Swirl"), nullptr);
}

TEST_F(PlugInsTest, FailedRegistrationRemovesTheGroup) {
    PlugIns plugIns(engine, {});
    EXPECT_EQ(plugIns.LoadPlugIn(QUARVEL_TEST_PLUGINS "/Thrower.so"), kCannotLoad);
    // A load that fails halfway has to take back what it had registered: neither the group nor its
    // command may stay.
    EXPECT_EQ(engine.Commands().FindGroupByName("Thrower"), nullptr);
    EXPECT_FALSE(engine.Commands().FindAction("ThrowerCommand").has_value());
    EXPECT_TRUE(plugIns.Loaded().empty());
}

TEST_F(PlugInsTest, UnloadingRemovesEveryGroupAndCallbacksAfterItAreRefused) {
    {
        PlugIns plugIns(engine, {});
        ASSERT_EQ(plugIns.LoadPlugIn(kProbe), kLoaded);
        // The plug-in registers this command as "Probe All"; it is found without the space.
        EXPECT_TRUE(engine.Commands().FindAction("ProbeAll").has_value());
    }
    EXPECT_FALSE(engine.Commands().FindAction("ProbeAll").has_value());
    EXPECT_EQ(PlugIns::Live(), nullptr);

    char* text = nullptr;
    // The set was destroyed with the block above, but a plug-in could still hold these function
    // pointers. Each call must return without touching the engine, and text must stay null.
    callbacks::SetVariable("After", "unloading");
    callbacks::GetVariable("After", &text);
    callbacks::PlayAction("SetVar \"[After]\" \"ran\"");
    callbacks::AddAction(1, "Late", nullptr, nullptr, 0, 0);
    callbacks::AddEffect(1, "Late");
    EXPECT_EQ(callbacks::InterfaceAccess(QV_IA_VERSION, &text), 0);
    EXPECT_EQ(text, nullptr);
    // Covers two calls: SetVariable would have left "unloading" here, and the script "ran".
    EXPECT_EQ(variables.GetVariable("After"), "");
    EXPECT_FALSE(engine.Commands().FindAction("Late").has_value());
}

TEST_F(PlugInsTest, InOutStringsAreReplacedAndNullsRefused) {
    PlugIns plugIns(engine, {});
    variables.SetVariable("Kept", "value");
    // The string must come from malloc because the callback frees it; 4 bytes hold "old" and its
    // NUL.
    char* text = static_cast<char*>(std::malloc(4));
    std::strcpy(text, "old");
    callbacks::GetVariable("[Kept]", &text); // frees "old"
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "value");
    // This call in turn frees "value". The version string that replaces it belongs to the caller,
    // hence the free below.
    EXPECT_NE(callbacks::InterfaceAccess(QV_IA_VERSION, &text), 0);
    EXPECT_STREQ(text, "411.4");
    std::free(text);

    callbacks::GetVariable(nullptr, nullptr);
    callbacks::SetVariable(nullptr, nullptr);
    callbacks::PlayAction(nullptr);
    EXPECT_EQ(callbacks::InterfaceAccess(QV_IA_VERSION, nullptr), 0);
    // Registration outside loading has no group to go to.
    callbacks::AddAction(5, "Stray", nullptr, nullptr, 0, 0);
    EXPECT_FALSE(engine.Commands().FindAction("Stray").has_value());
}

} // namespace
} // namespace quarvel::plugins
