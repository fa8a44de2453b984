// The remote editor's surface over a hub the test plays: each operation
// reaches the hub for the device it names, a device without a channel
// answers idle, nobody, offline and no formatting, drafts live in the
// hub's texts (none without them), and the hub's signals come out as the
// surface's own.
#include "kestrovale/connectivity/hub_texts.h"
#include "kestrovale/connectivity/testing/idle_hub.h"
#include "kestrovale/connectivity/testing/memory_kept_texts.h"
#include "kestrovale/core/testing/await_task.h"
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/data/testing/memory_script_repository.h"
#include "kestrovale/editor_remote/connectivity_remote_edit_surface.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Copies the script's fields and swaps only the id, so text and revision carry over and the
// argument stays as it was.
Script withId(const Script &script, const QString &id)
{
    ScriptFields fields = script.fields();
    fields.id = id;
    return Script(fields);
}

/// A hub whose pens, editors, sources and formatting the test sets per
/// device ("device/script" keys), and which writes down every pen ask,
/// give-back, push and copy it gets.
class PenHub final : public IdleHub
{
public:
    QList<MountedSource> sources() const override { return mounted; }
    EditLeaseState penState(const QString &deviceId, const QString &scriptId) const override
    {
        // The two ids are joined with a slash into one key, so tab and talk are found under
        // "tab/talk". A pair the test never set reads as idle. An id that itself holds a slash
        // could collide with another pair, so the tests keep to plain words.
        return pens.value(deviceId + u'/' + scriptId, EditLeaseIdle{});
    }
    std::optional<QString> editorElsewhere(const QString &deviceKey, const QString &scriptId) const override
    {
        // Looks the key up with constFind instead of value(), so that a missing entry gives
        // nullopt while a stored name, even an empty one, still counts as an editor.
        const auto found = elsewhere.constFind(deviceKey + u'/' + scriptId);
        return found == elsewhere.cend() ? std::nullopt : std::optional(*found);
    }
    bool canFormat(const QString &deviceKey) const override { return formatting.contains(deviceKey); }
    QCoro::Task<EditLeaseState> takePen(QString deviceKey, QString scriptId) override
    {
        // The ask is written down before it is answered. The answer comes from answers and pens
        // stays untouched, so being granted a pen here does not change what penState reports.
        calls.append(u"take %1/%2"_s.arg(deviceKey, scriptId));
        co_return answers.value(deviceKey + u'/' + scriptId, EditLeaseIdle{});
    }
    QCoro::Task<void> releasePen(QString deviceKey, QString scriptId) override
    {
        calls.append(u"release %1/%2"_s.arg(deviceKey, scriptId));
        // Without a co_return the body would not be a coroutine and would have no task to return.
        co_return;
    }
    void pushScriptEdit(const QString &deviceKey, const Script &script) override
    {
        // The text goes into the record beside the ids, so a test can tell which version of a
        // script was pushed. The revision is not recorded.
        calls.append(u"push %1/%2 %3"_s.arg(deviceKey, script.id(), script.text()));
    }
    QCoro::Task<std::optional<Script>> copyToLibrary(Script script) override
    {
        // Recorded before the check on copies, so an ask that ends in nullopt is in the list too.
        calls.append(u"copy "_s + script.id());
        if (!copies)
            co_return std::nullopt;
        // The new id differs from the asked one, "talk" becoming "local-talk", so a test can tell
        // the hub's copy from the script it passed in.
        co_return withId(script, u"local-"_s + script.id());
    }
    // Null until a test calls keepTexts(). The hub keeps ownership, so the pointer is good only as
    // long as kept is not replaced.
    HubTexts *texts() const override { return kept.get(); }

    void tellPen(const QString &deviceKey, const EditLeaseStatus &status)
    {
        // Emits the signal and nothing more: pens keeps its old value, so penState does not follow
        // what is told here.
        Q_EMIT penStates(deviceKey, status);
    }
    void tellEditors(const QString &deviceKey, const QMap<QString, QString> &editors)
    {
        Q_EMIT editorsElsewhere(deviceKey, editors);
    }
    void tellChanged() { Q_EMIT changed(); }

    QList<MountedSource> mounted;
    QHash<QString, EditLeaseState> pens;
    QHash<QString, QString> elsewhere;
    QSet<QString> formatting;
    QHash<QString, EditLeaseState> answers;
    bool copies = true;
    std::unique_ptr<HubTexts> kept;
    // Kept in the order the calls came, across all four kinds, so one comparison checks both order
    // and completeness.
    QStringList calls;
};

MountedSource source(const QString &deviceId, bool online)
{
    return MountedSource{.deviceId = deviceId, .name = deviceId, .online = online};
}

class ConnectivityRemoteEditSurfaceTest : public TestFixture
{
protected:
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<MemoryKeptTexts> keptTexts = std::make_shared<MemoryKeptTexts>();
    std::shared_ptr<PenHub> hub = std::make_shared<PenHub>();
    Script talk = MemoryScriptRepository::script(u"talk"_s, u"Talk"_s, u"Good evening."_s, 4);

    void keepTexts()
    {
        // Until this runs the hub has no texts at all, which is the case one test relies on.
        // Timers and wall clock are the same virtual clock, so both read one time.
        hub->kept = std::make_unique<HubTexts>(
            HubTextsSettings{.kept = keptTexts, .timers = clock, .wallClock = clock});
    }
};

// One case: given prepares the hub, and the fields after it are the answers expected for device
// "tab" and script "talk".
struct QueryRow {
    const char *name;
    std::function<void(PenHub &)> given;
    EditLeaseState pen;
    std::optional<QString> editor;
    bool online;
    bool formats;
};

class SurfaceQueries : public ConnectivityRemoteEditSurfaceTest,
                       public ::testing::WithParamInterface<QueryRow>
{};

TEST_P(SurfaceQueries, AnswerWhatTheHubSaysOfThatDeviceAndScript)
{
    const QueryRow &row = GetParam();
    // No signal is emitted for this state, so the surface can only learn it by reading the hub.
    row.given(*hub);
    ConnectivityRemoteEditSurface surface(hub);

    EXPECT_EQ(surface.penState(u"tab"_s, u"talk"_s), row.pen);
    EXPECT_EQ(surface.editorElsewhere(u"tab"_s, u"talk"_s), row.editor);
    EXPECT_EQ(surface.isDeviceOnline(u"tab"_s), row.online);
    EXPECT_EQ(surface.canFormat(u"tab"_s), row.formats);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, SurfaceQueries,
    ::testing::Values(QueryRow{"holding on an online device that formats",
                               [](PenHub &hub) {
                                   hub.pens.insert(u"tab/talk"_s, EditLeaseHolding{});
                                   // The offline phone stands first on purpose: a lookup that took
                                   // the first source instead of matching the id would call tab
                                   // offline.
                                   hub.mounted = {source(u"phone"_s, false), source(u"tab"_s, true)};
                                   hub.formatting.insert(u"tab"_s);
                               },
                               EditLeaseHolding{}, std::nullopt, true, true},
                      QueryRow{"denied while another device edits, its library kept while away",
                               [](PenHub &hub) {
                                   hub.pens.insert(u"tab/talk"_s, EditLeaseDeniedState{u"Phone"_s});
                                   hub.elsewhere.insert(u"tab/talk"_s, u"Phone"_s);
                                   // The device is still listed but not online, so being among the
                                   // sources must not be enough to count as online.
                                   hub.mounted = {source(u"tab"_s, false)};
                               },
                               EditLeaseDeniedState{u"Phone"_s}, u"Phone"_s, false, false},
                      QueryRow{"suspended after the channel closed",
                               [](PenHub &hub) {
                                   // The suspended state has to come through as it is, and not
                                   // turn into idle because the device is offline.
                                   hub.pens.insert(u"tab/talk"_s, EditLeaseSuspended{});
                                   hub.mounted = {source(u"tab"_s, false)};
                               },
                               EditLeaseSuspended{}, std::nullopt, false, false},
                      QueryRow{"a device the hub does not know", [](PenHub &) {}, EditLeaseIdle{},
                               std::nullopt, false, false},
                      QueryRow{"only other devices and scripts have states",
                               [](PenHub &hub) {
                                   // Near misses: the same script on another device, then another
                                   // script on the same device. A lookup that ignored either half
                                   // of the key would answer holding instead of idle.
                                   hub.pens.insert(u"phone/talk"_s, EditLeaseHolding{});
                                   hub.pens.insert(u"tab/notes"_s, EditLeaseHolding{});
                                   hub.elsewhere.insert(u"tab/notes"_s, u"Phone"_s);
                                   hub.mounted = {source(u"phone"_s, true)};
                                   hub.formatting.insert(u"phone"_s);
                               },
                               EditLeaseIdle{}, std::nullopt, false, false}),
    RowName{});

TEST_F(ConnectivityRemoteEditSurfaceTest, PenAsksGiveBacksPushesAndCopiesGoToTheHubForTheNamedDevice)
{
    hub->answers.insert(u"tab/talk"_s, EditLeaseHolding{});
    // Only tab's two scripts get an answer. The later ask for "away/talk" finds none and falls
    // back to idle.
    hub->answers.insert(u"tab/notes"_s, EditLeaseDeniedState{u"Phone"_s});
    ConnectivityRemoteEditSurface surface(hub);

    EXPECT_EQ(awaitTask(surface.acquire(u"tab"_s, u"talk"_s)), EditLeaseState(EditLeaseHolding{}));
    EXPECT_EQ(awaitTask(surface.acquire(u"tab"_s, u"notes"_s)),
              EditLeaseState(EditLeaseDeniedState{u"Phone"_s}));
    EXPECT_EQ(awaitTask(surface.acquire(u"away"_s, u"talk"_s)), EditLeaseState(EditLeaseIdle{}));
    // copyWith gives a changed copy that keeps the id, so the push is recorded under "tab/talk"
    // while talk itself still says "Good evening." for the copy made further down.
    surface.pushScriptEdit(u"tab"_s, talk.copyWith({.text = u"Good morning."_s}));
    QCoro::waitFor(surface.release(u"tab"_s, u"talk"_s));
    const std::optional<Script> copy = awaitTask(surface.copyToThisComputer(talk));

    // Compares the whole list, so a missing, repeated or reordered call fails as well as a wrong
    // device.
    EXPECT_EQ(hub->calls,
              (QStringList{u"take tab/talk"_s, u"take tab/notes"_s, u"take away/talk"_s,
                           u"push tab/talk Good morning."_s, u"release tab/talk"_s, u"copy talk"_s}));
    // Stops the test here when there is no copy, since the next lines dereference it.
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->id(), u"local-talk"_s);
    EXPECT_EQ(copy->text(), u"Good evening."_s);

    hub->copies = false;
    EXPECT_EQ(awaitTask(surface.copyToThisComputer(talk)), std::nullopt) << "a copy that could not be stored";
}

TEST_F(ConnectivityRemoteEditSurfaceTest, DraftsLiveInTheHubsTextsPerDeviceAndScript)
{
    keepTexts();
    ConnectivityRemoteEditSurface surface(hub);
    EXPECT_EQ(surface.draftText(u"tab"_s, u"talk"_s), std::nullopt);

    surface.saveDraft(u"tab"_s, talk.copyWith({.text = u"Good morning."_s}), 4);
    // The second save brings base 6, but the draft still grows from what the first one started on:
    // the text is replaced and the base stays 4.
    surface.saveDraft(u"tab"_s, talk.copyWith({.text = u"Good morning, all."_s}), 6);
    // The checks on keptTexts below read the store itself, so its writes have to be finished
    // first.
    QCoro::waitFor(keptTexts->writesDone());

    EXPECT_EQ(surface.draftText(u"tab"_s, u"talk"_s), u"Good morning, all."_s);
    EXPECT_EQ(surface.draftText(u"phone"_s, u"talk"_s), std::nullopt) << "another device's text";
    const std::optional<KeptTexts::Draft> kept = keptTexts->draftOf(u"tab"_s, u"talk"_s);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->baseRev, 4) << "the first save's base";

    QCoro::waitFor(surface.clearDraft(u"tab"_s, u"talk"_s));
    // Checked twice, through the surface and in the store, so that a draft merely hidden from the
    // surface would still fail.
    EXPECT_EQ(surface.draftText(u"tab"_s, u"talk"_s), std::nullopt);
    EXPECT_FALSE(keptTexts->draftOf(u"tab"_s, u"talk"_s));
}

TEST_F(ConnectivityRemoteEditSurfaceTest, AHubWithoutKeptTextsKeepsNoDraft)
{
    // keepTexts() is not called, so texts() returns null, and saving, clearing and reading must
    // each cope with that. The clear must also finish, because the test waits for it.
    ConnectivityRemoteEditSurface surface(hub);
    surface.saveDraft(u"tab"_s, talk, 4);
    QCoro::waitFor(surface.clearDraft(u"tab"_s, u"talk"_s));
    EXPECT_EQ(surface.draftText(u"tab"_s, u"talk"_s), std::nullopt);
    EXPECT_FALSE(keptTexts->draftOf(u"tab"_s, u"talk"_s));
}

TEST_F(ConnectivityRemoteEditSurfaceTest, TheHubsPenEditorChangeAndConflictSignalsComeOutForTheirDevice)
{
    // The conflict signal belongs to the hub's texts, so they must exist before the test emits it
    // through hub->kept.
    keepTexts();
    ConnectivityRemoteEditSurface surface(hub);
    QStringList heard;
    QObject::connect(&surface, &RemoteEditSurface::penStates,
                     [&](const QString &deviceId, const EditLeaseStatus &status) {
                         // The last part is a bool written as a number: 1 for suspended, 0 for any
                         // other state, such as the phone's holding.
                         heard.append(u"pen %1/%2 %3"_s.arg(deviceId, status.scriptId)
                                          .arg(std::holds_alternative<EditLeaseSuspended>(status.state)));
                     });
    QObject::connect(&surface, &RemoteEditSurface::editorsElsewhere,
                     [&](const QString &deviceId, const QMap<QString, QString> &editors) {
                         heard.append(u"editors %1 %2"_s.arg(deviceId, editors.value(u"talk"_s)));
                     });
    QObject::connect(&surface, &RemoteEditSurface::changed, [&] { heard.append(u"changed"_s); });
    QObject::connect(&surface, &RemoteEditSurface::draftConflicts, [&](const HubDraftConflict &conflict) {
        heard.append(u"conflict %1/%2 %3"_s.arg(conflict.deviceId, conflict.scriptId, conflict.copy.id()));
    });

    hub->tellPen(u"tab"_s, EditLeaseStatus{u"talk"_s, EditLeaseSuspended{}});
    // A second device and script, so that a surface passing on a fixed or remembered id would be
    // caught.
    hub->tellPen(u"phone"_s, EditLeaseStatus{u"notes"_s, EditLeaseHolding{}});
    hub->tellEditors(u"tab"_s, {{u"talk"_s, u"Phone"_s}});
    hub->tellChanged();
    Q_EMIT hub->kept->conflicts(
        HubDraftConflict{.deviceId = u"tab"_s, .scriptId = u"talk"_s, .copy = withId(talk, u"kept-talk"_s)});

    // Nothing is awaited between the emits and this check, so each signal must be passed on at
    // once, in the order it was sent.
    EXPECT_EQ(heard,
              (QStringList{u"pen tab/talk 1"_s, u"pen phone/notes 0"_s, u"editors tab Phone"_s, u"changed"_s,
                           u"conflict tab/talk kept-talk"_s}));
}

} // namespace
