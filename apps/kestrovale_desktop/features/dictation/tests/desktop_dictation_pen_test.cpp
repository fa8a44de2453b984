/*
 * Runs the pen against a hub that writes down each lease call and can be told who edits a script
 * elsewhere. The tests cover the name the lease is held under, the answer about other holders, a
 * hub that does nothing, and the relayed change signal.
 */
#include "kestrovale/desktop_dictation/desktop_dictation_pen.h"

#include "kestrovale/connectivity/testing/idle_hub.h"
#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>

#include <functional>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// Records the lease calls; `elsewhere` names who edits a script on another device.
class LeaseHub final : public IdleHub
{
public:
    // Records the call even when it refuses, so a test can tell a refused take from one that was
    // never made.
    bool noteLocalEdit(const QString &scriptId, const QString &by) override
    {
        calls.append(u"note "_s + scriptId + u" by "_s + by);
        return !elsewhere.contains(scriptId);
    }
    void endLocalEdit(const QString &scriptId, const QString &by) override
    {
        calls.append(u"end "_s + scriptId + u" by "_s + by);
    }
    std::optional<QString> remoteEditorOf(const QString &scriptId) const override
    {
        // Needed because `value` gives an empty string for an unknown script, which would read as
        // a holder without a name.
        if (!elsewhere.contains(scriptId))
            return std::nullopt;
        return elsewhere.value(scriptId);
    }

    QStringList calls;
    QMap<QString, QString> elsewhere;
};

class DesktopDictationPenTest : public TestFixture
{
protected:
    std::shared_ptr<LeaseHub> hub = std::make_shared<LeaseHub>();
    DesktopDictationPen pen{hub};
};

TEST_F(DesktopDictationPenTest, TheLeaseIsTakenAndGivenBackUnderDictationsOwnName)
{
    // The rows run in order on the same pen, so the second take happens while the first is still
    // in force and must reach the hub again.
    const struct {
        const char *name;
        std::function<void()> call;
        QString recorded;
    } rows[] = {
        {"take", [&] { pen.take(u"s1"_s); }, u"note s1 by dictation"_s},
        {"take again renews", [&] { pen.take(u"s1"_s); }, u"note s1 by dictation"_s},
        {"give back", [&] { pen.giveBack(u"s1"_s); }, u"end s1 by dictation"_s},
    };
    for (const auto &row : rows) {
        // Each row then compares the whole list, which also catches an extra call.
        hub->calls.clear();
        row.call();
        EXPECT_EQ(hub->calls, QStringList{row.recorded}) << row.name;
    }
}

TEST_F(DesktopDictationPenTest, TheHolderElsewhereIsTheHubsRemoteEditor)
{
    hub->elsewhere.insert(u"s2"_s, u"Anna's phone"_s);
    // The hub refuses this take. The pen reports nothing itself, and the refusal shows only
    // through `holderElsewhere`.
    pen.take(u"s2"_s);
    EXPECT_EQ(pen.holderElsewhere(u"s2"_s), u"Anna's phone"_s) << "a refused take leaves the other holder";
    EXPECT_EQ(pen.holderElsewhere(u"s1"_s), std::nullopt);

    hub->elsewhere.remove(u"s2"_s);
    EXPECT_EQ(pen.holderElsewhere(u"s2"_s), std::nullopt) << "asked anew each time";
}

TEST_F(DesktopDictationPenTest, AHubWithoutLeasesLetsDictationWrite)
{
    const auto neutral = std::make_shared<IdleHub>();
    DesktopDictationPen open(neutral);
    open.take(u"s1"_s);
    EXPECT_EQ(open.holderElsewhere(u"s1"_s), std::nullopt);
    open.giveBack(u"s1"_s);
}

// Counted over the test: two signals give 2, the one sent while the second pen lives gives 3, and
// the last gives 4.
TEST_F(DesktopDictationPenTest, EveryChangeOfTheHubIsAChangeOfThePen)
{
    int changes = 0;
    const ScopedConnection watching = pen.observe([&] { ++changes; });
    Q_EMIT hub->changed();
    Q_EMIT hub->changed();
    EXPECT_EQ(changes, 2);

    {
        // Both pens listen to one hub, so the signal inside this block reaches each of them once.
        DesktopDictationPen brief(hub);
        int briefChanges = 0;
        const ScopedConnection watchingBrief = brief.observe([&] { ++briefChanges; });
        Q_EMIT hub->changed();
        EXPECT_EQ(briefChanges, 1);
    }
    Q_EMIT hub->changed();
    EXPECT_EQ(changes, 4) << "a pen that is gone is no longer told";
}

} // namespace
