#include "kestrovale/speech/engine_read_scope.h"

#include <QMetaMethod>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

const VoiceFocusSetup kSetup{u"enroll.onnx"_s, u"chunk.onnx"_s, u"voice.wav"_s, 7};

/// A scope and a core value that tell whether anybody listens to them.
class ProbeScope final : public EngineReadScope
{
public:
    bool listened() const { return isSignalConnected(QMetaMethod::fromSignal(&EngineReadScope::changed)); }
};

class ProbeCore final : public VoiceFocusHolder
{
public:
    std::optional<VoiceFocusSetup> value() const override { return current; }
    void set(std::optional<VoiceFocusSetup> setup)
    {
        current = std::move(setup);
        notifyListeners();
    }
    bool listened() const { return hasListeners(); }
    std::optional<VoiceFocusSetup> current = kSetup;
};

struct Recorder {
    explicit Recorder(EngineReadScope &scope)
    {
        QObject::connect(&scope, &EngineReadScope::changed, &context, [this] { ++changes; });
        QObject::connect(&scope, &EngineReadScope::faultRaised, &context,
                         [this](const ReadFault &fault) { faults.push_back(fault); });
    }
    QObject context;
    int changes = 0;
    std::vector<ReadFault> faults;
};

TEST(EngineReadScopeTest, suspensionsAndFaultsOncePerRead)
{
    struct Step {
        const char *pack;
        VoiceFocusReport report;
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
        int changes;
        std::vector<ReadFault> faults;
        std::optional<FocusSuspension> suspensionOfA;
    };
    const Case cases[] = {
        {"two cannot keep up",
         {{"a", VoiceFocusFailed{u"cannot keep up"_s}}, {"a", VoiceFocusFailed{u"cannot keep up"_s}}},
         1,
         {{ReadFaultKind::focusTooSlow, u"de"_s, u"a"_s}},
         FocusSuspension::tooSlow},
        {"memory after too slow",
         {{"a", VoiceFocusFailed{u"cannot keep up"_s}}, {"a", VoiceFocusFailed{u"not enough memory"_s}}},
         1,
         {{ReadFaultKind::focusTooSlow, u"de"_s, u"a"_s}},
         FocusSuspension::tooSlow},
        {"memory",
         {{"a", VoiceFocusFailed{u"not enough memory"_s}}},
         1,
         {{ReadFaultKind::focusNoMemory, u"de"_s, u"a"_s}},
         FocusSuspension::memory},
        {"plain failure three times",
         {{"a", VoiceFocusFailed{u"boom"_s}},
          {"a", VoiceFocusFailed{u"other"_s}},
          {"a", VoiceFocusFailed{u"boom"_s}}},
         0,
         {{ReadFaultKind::focusFailed, u"de"_s, u"a"_s}},
         std::nullopt},
        {"reasons compare exactly",
         {{"a", VoiceFocusFailed{u"Cannot keep up"_s}}},
         0,
         {{ReadFaultKind::focusFailed, u"de"_s, u"a"_s}},
         std::nullopt},
        {"other reports are ignored",
         {{"a", VoiceFocusRunning{}}, {"a", VoiceFocusOff{}}, {"a", VoiceFocusApplying{true}}},
         0,
         {},
         std::nullopt},
        {"packs are apart",
         {{"a", VoiceFocusFailed{u"boom"_s}},
          {"b", VoiceFocusFailed{u"boom"_s}},
          {"b", VoiceFocusFailed{u"cannot keep up"_s}}},
         1,
         {{ReadFaultKind::focusFailed, u"de"_s, u"a"_s},
          {ReadFaultKind::focusFailed, u"de"_s, u"b"_s},
          {ReadFaultKind::focusTooSlow, u"de"_s, u"b"_s}},
         std::nullopt},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EngineReadScope scope;
        Recorder recorder(scope);
        for (const auto &step : testCase.steps)
            scope.noteFocus(QString::fromLatin1(step.pack), u"engine-1"_s, u"de"_s, step.report);
        EXPECT_EQ(recorder.changes, testCase.changes);
        EXPECT_EQ(recorder.faults, testCase.faults);
        EXPECT_EQ(scope.suspensionOf(u"a"_s), testCase.suspensionOfA);
    }
}

TEST(EngineReadScopeTest, endReadClearsAndNotifiesOnlyWithSuspensions)
{
    EngineReadScope scope;
    Recorder recorder(scope);
    scope.endRead();
    EXPECT_EQ(recorder.changes, 0);

    scope.noteFocus(u"a"_s, u"e1"_s, u"de"_s, VoiceFocusFailed{u"boom"_s});
    scope.noteFocus(u"b"_s, u"e2"_s, u"fr"_s, VoiceFocusFailed{u"cannot keep up"_s});
    EXPECT_EQ(scope.suspendingEngineOf(u"b"_s), u"e2"_s);
    scope.endRead();
    EXPECT_EQ(recorder.changes, 2);
    EXPECT_FALSE(scope.suspended(u"b"_s));
    EXPECT_EQ(scope.suspendingEngineOf(u"b"_s), std::nullopt);

    // The next read announces a plain failure again.
    scope.noteFocus(u"a"_s, u"e1"_s, u"de"_s, VoiceFocusFailed{u"boom"_s});
    ASSERT_EQ(recorder.faults.size(), 3u);
    EXPECT_EQ(recorder.faults.back(), (ReadFault{ReadFaultKind::focusFailed, u"de"_s, u"a"_s}));
}

TEST(EngineReadScopeTest, scopedSetupFollowsSuspensionsWhileListened)
{
    ProbeScope scope;
    ProbeCore core;
    const auto setupA = scope.focusFor(u"a"_s, &core);
    const auto setupB = scope.focusFor(u"b"_s, &core);
    EXPECT_FALSE(scope.listened());
    EXPECT_FALSE(core.listened());
    EXPECT_EQ(setupA->value(), kSetup);

    int changesA = 0, changesB = 0;
    auto listeningA = setupA->listen([&] { ++changesA; });
    auto listeningB = setupB->listen([&] { ++changesB; });
    EXPECT_TRUE(scope.listened());
    EXPECT_TRUE(core.listened());

    scope.suspend(u"a"_s, FocusSuspension::memory, u"e1"_s, u"de"_s);
    EXPECT_EQ(setupA->value(), std::nullopt);
    EXPECT_EQ(setupB->value(), kSetup);
    EXPECT_EQ(changesA, 1);
    EXPECT_EQ(changesB, 0);

    // While suspended, the core's changes do not show for that pack.
    core.set(VoiceFocusSetup{u"x"_s, u"y"_s, u"z"_s, 1});
    EXPECT_EQ(changesA, 1);
    EXPECT_EQ(changesB, 1);
    core.set(kSetup);
    scope.endRead();
    EXPECT_EQ(setupA->value(), kSetup);
    EXPECT_EQ(changesA, 2);
    EXPECT_EQ(changesB, 2);

    listeningA.reset();
    EXPECT_TRUE(core.listened());
    listeningB.reset();
    EXPECT_FALSE(scope.listened());
    EXPECT_FALSE(core.listened());
}

} // namespace
} // namespace kestrovale
