/*
 * Runs HotkeyRegistry through loading, rebinding, resetting, suspending and destruction against a
 * fake host, with a preference store in a temporary folder and two switchable availability flags.
 * A rebind or reset shows up in the stored overrides and in a "setBindings" call, and the host's
 * answer comes back as the refused set. The tests watch three places: the calls the host recorded,
 * the stored "hotkey." keys and a count of changed signals. Registries are locals of the test
 * bodies, so they are destroyed before the fixture members they point to, and a second registry in
 * the same test finds what the first one stored.
 */
#include "kestrovale/hotkeys/hotkey_registry.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

using M = HotkeyModifier;
namespace K = HotkeyKeys;

/// A registry over a fake host that registers every key but those it is told to refuse.
class HotkeyRegistryTest : public TestFixture
{
protected:
    HotkeyRegistryTest()
    {
        // The answer maps each sent id to whether it was registered. The handler looks at
        // refusedByHost when the call arrives, so a test can change the set between two operations
        // and the next "setBindings" is answered accordingly.
        host.answer(channel, u"setBindings"_s, [this](const Value &arguments) {
            ValueMap answer;
            for (const Value &entry : arguments[u"bindings"].asList()) {
                const QString id = entry[u"id"].asText().value_or(QString());
                answer.append({id, !refusedByHost.contains(id)});
            }
            return MethodResult::ok(Value(answer));
        });
        host.accept(channel, u"clearBindings"_s);
    }

    std::unique_ptr<HotkeyRegistry> makeRegistry(bool withPreferences = true)
    {
        // Both flags are passed as functions, not values, so a flipped overlaySupported or
        // labsMontage counts the next time the registry asks. A registry already running asks
        // again when gate emits changed.
        auto made = std::make_unique<HotkeyRegistry>(HotkeyRegistrySettings{
            .channel = MethodChannel(host.engineEnd(), channel),
            .preferences = withPreferences ? &preferences : nullptr,
            .isAvailable = hotkeyAvailability([this] { return overlaySupported; },
                                              [this] { return labsMontage; }),
            .gate = &gate,
        });
        // The connection ends with the registry, but the counter belongs to the fixture and sums
        // over all registries of a test. Tests that check it therefore zero it or note its value
        // after load.
        QObject::connect(made.get(), &HotkeyRegistry::changed, [this] { ++notifications; });
        return made;
    }

    /// The ids of the last "setBindings", in order.
    QStringList lastSentIds() const
    {
        QStringList ids;
        const QList<MethodCall> calls = host.calls(channel);
        // Walks from the newest call back and passes over other methods, so after a
        // "clearBindings" it still gives the list sent before that. With no "setBindings" recorded
        // the result is empty.
        for (auto call = calls.crbegin(); call != calls.crend(); ++call) {
            if (call->method != u"setBindings")
                continue;
            for (const Value &entry : call->arguments[u"bindings"].asList())
                ids.append(entry[u"id"].asText().value_or(QString()));
            break;
        }
        return ids;
    }
    qsizetype sends() const { return host.methods(channel).count(u"setBindings"_s); }
    QStringList storedKeys() const { return preferences.keys().filter(u"hotkey."_s); }

    const QString channel = u"kestrovale/hotkeys"_s;
    FakeHost host;
    QTemporaryDir folder;
    // Has to be declared after folder: the initializer asks it for the path, and destruction in
    // reverse order closes the store before the folder is deleted.
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)})};
    Observable gate;
    bool overlaySupported = true;
    bool labsMontage = false;
    QSet<QString> refusedByHost;
    int notifications = 0;
};

TEST_F(HotkeyRegistryTest, AFreshInstallRegistersTheGlobalDefaults)
{
    struct Row {
        bool overlay;
        qsizetype sent;
    };
    // Four of the 13 global defaults depend on the overlay, "collapse" among them, which leaves 13
    // - 4 = 9 without it. Actions held back this way are not sent and do not count as refused.
    for (const Row row : {Row{true, 13}, Row{false, 9}}) {
        overlaySupported = row.overlay;
        // Drops the calls of the pass before, so lastSentIds sees this pass alone and, after the
        // loop, call 0 is the load of the second pass.
        host.clearCalls();
        auto registry = makeRegistry();
        resultOf(registry->load());
        EXPECT_EQ(lastSentIds().size(), row.sent) << row.overlay;
        EXPECT_FALSE(lastSentIds().contains(u"endShow"_s));
        EXPECT_EQ(lastSentIds().contains(u"collapse"_s), row.overlay);
        EXPECT_EQ(registry->bindingFor(u"togglePlay"), HotkeyBinding(K::space, {M::control, M::option}));
        EXPECT_EQ(registry->bindingFor(u"endShow"), std::nullopt);
        EXPECT_TRUE(registry->refused().isEmpty());
        EXPECT_EQ(registry->isEnabled(*hotkeyActionById(u"adjust")), row.overlay);
    }
    EXPECT_TRUE(storedKeys().isEmpty());
    // Control and option together travel as modifiers 3, the same number that starts the stored
    // form "3|key" of an override.
    EXPECT_EQ(host.calls(channel)[0].arguments[u"bindings"].asList()[0],
              Value::map({{u"id"_s, u"togglePlay"_s}, {u"keyCode"_s, 32}, {u"modifiers"_s, 3}}));
}

TEST_F(HotkeyRegistryTest, ARebindThatTakesAnotherActionsKeysUnbindsIt)
{
    auto registry = makeRegistry();
    resultOf(registry->load());
    const HotkeyBinding right(K::arrowRight, {M::control, M::option});
    // Only asks: nudgeForward holds these keys by default, and nothing changes until the rebind
    // below is made with replacing turned on.
    EXPECT_EQ(registry->conflictingAction(u"speedUp", right), u"nudgeForward"_s);

    const RebindResult result = resultOf(registry->rebind(u"speedUp"_s, right, true));
    EXPECT_EQ(result, (RebindResult{.status = RebindStatus::ok, .displaced = u"nudgeForward"_s}));
    EXPECT_EQ(registry->bindingFor(u"nudgeForward"), std::nullopt);
    EXPECT_EQ(registry->bindingFor(u"speedUp"), right);
    // "-" records that the action is unbound on purpose. Merely removing the key would bring the
    // default back at the next load, and with it the clash with speedUp.
    EXPECT_EQ(preferences.getText(u"hotkey.override.nudgeForward"_s), u"-"_s);
    // The stored form is the modifier number, "|" and the key code. This code, 4294968067, is
    // larger than 4294967295, so it would not survive being narrowed to 32 bits on the way to the
    // store or back.
    EXPECT_EQ(preferences.getText(u"hotkey.override.speedUp"_s), u"3|4294968067"_s);
    EXPECT_FALSE(lastSentIds().contains(u"nudgeForward"_s));

    // A global and an editor action may share keys; an unbound action conflicts with nothing.
    EXPECT_EQ(registry->conflictingAction(u"ed.playPause", HotkeyBinding(K::space, {M::control, M::option})),
              std::nullopt);
    // Without replacing, no conflict is looked for: two actions end up sharing.
    EXPECT_EQ(resultOf(registry->rebind(u"toTop"_s, right, false)).displaced, std::nullopt);
    EXPECT_EQ(registry->bindingFor(u"speedUp"), right);

    // Reloaded from the store, the same bindings hold.
    auto reloaded = makeRegistry();
    // The first registry is still alive, but the second knows of its changes only through the
    // shared store, so both the "-" and the encoded binding have to be read back correctly.
    resultOf(reloaded->load());
    EXPECT_EQ(reloaded->bindingFor(u"nudgeForward"), std::nullopt);
    EXPECT_EQ(reloaded->bindingFor(u"speedUp"), right);
}

TEST_F(HotkeyRegistryTest, GlobalActionsRefuseKeysTheHostCannotHold)
{
    auto registry = makeRegistry();
    resultOf(registry->load());
    const qsizetype before = sends();
    struct Row {
        const char *id;
        HotkeyBinding binding;
        RebindStatus status;
    };
    // The first row fails for having no modifier, the second for its key although it has two
    // modifiers. Replacing is on in each, yet a rejected binding must leave store and host
    // untouched.
    const Row rows[] = {
        {"speedUp", HotkeyBinding(0x6B), RebindStatus::notGlobalSafe},
        {"speedUp", HotkeyBinding(K::backspace, {M::control, M::option}), RebindStatus::unsupportedKey},
        {"unknownAction", HotkeyBinding(0x6B), RebindStatus::notGlobalSafe}, // unknown ids count as global
    };
    for (const Row &row : rows)
        EXPECT_EQ(resultOf(registry->rebind(QString::fromLatin1(row.id), row.binding, true)).status,
                  row.status)
            << row.id;
    EXPECT_EQ(sends(), before);
    EXPECT_TRUE(storedKeys().isEmpty());

    // The binding that speedUp was denied above is fine here, because editor actions are not
    // registered with the host and so need neither a modifier nor a key the host supports.
    EXPECT_EQ(resultOf(registry->rebind(u"ed.setIn"_s, HotkeyBinding(0x6B), true)).status, RebindStatus::ok);
    EXPECT_EQ(
        resultOf(registry->rebind(u"ed.setOut"_s, HotkeyBinding(K::backspace, {M::control}), true)).status,
        RebindStatus::ok);
    EXPECT_EQ(registry->bindingFor(u"ed.setIn"), HotkeyBinding(0x6B));
    EXPECT_EQ(registry->bindingFor(u"ed.shuttleStop"), std::nullopt); // displaced within the editor scope
    EXPECT_EQ(sends(), before);                                       // editor keys never reach the host
}

TEST_F(HotkeyRegistryTest, UnreadableOverridesLeaveTheDefault)
{
    const auto toTop = hotkeyActionById(u"toTop")->defaultBinding;
    // Every pass overwrites the same preference and makes a new registry to read it. "5" has no
    // separator, "1|2|3" has a part too many and the key in "1|x" is not a number; each falls back
    // to the default as a whole, not in part.
    for (const QString &stored : {u"abc"_s, u"5"_s, u"1|2|3"_s, u"1|x"_s, u""_s}) {
        resultOf(preferences.setText(u"hotkey.override.toTop"_s, stored));
        auto registry = makeRegistry();
        resultOf(registry->load());
        EXPECT_EQ(registry->bindingFor(u"toTop"), toTop) << stored.toStdString();
    }
    resultOf(preferences.setText(u"hotkey.override.toTop"_s, u"-"_s));
    // 113 is 0x71, and 7 is control and option (3) plus 4 for shift.
    resultOf(preferences.setText(u"hotkey.override.close"_s, u"7|113"_s));
    auto registry = makeRegistry();
    resultOf(registry->load());
    EXPECT_EQ(registry->bindingFor(u"toTop"), std::nullopt);
    EXPECT_EQ(registry->bindingFor(u"close"), HotkeyBinding(0x71, {M::control, M::option, M::shift}));
    EXPECT_FALSE(lastSentIds().contains(u"toTop"_s));
}

TEST_F(HotkeyRegistryTest, ResetsApplyOnlyWhatChanged)
{
    auto registry = makeRegistry();
    resultOf(registry->load());
    const qsizetype afterLoad = sends();
    // Starts the count after load, so that only the resets below are measured.
    notifications = 0;
    resultOf(registry->resetAll()); // nothing to reset: nothing sent, listeners told
    EXPECT_EQ(sends(), afterLoad);
    EXPECT_EQ(notifications, 1);

    resultOf(registry->resetAction(u"speedUp"_s)); // no override: nothing at all
    EXPECT_EQ(notifications, 1);

    resultOf(registry->rebind(u"speedUp"_s, HotkeyBinding(0x75, {M::control, M::option}), true));
    resultOf(registry->rebind(u"speedDown"_s, HotkeyBinding(0x64, {M::control, M::option}), true));
    // Takes back one of the two overrides, so resetAll below still has speedDown to clear.
    resultOf(registry->resetAction(u"speedUp"_s));
    EXPECT_FALSE(preferences.contains(u"hotkey.override.speedUp"_s));
    EXPECT_EQ(registry->bindingFor(u"speedUp"), hotkeyActionById(u"speedUp")->defaultBinding);
    resultOf(registry->resetAll());
    EXPECT_TRUE(storedKeys().isEmpty());
    EXPECT_EQ(registry->bindingFor(u"speedDown"), hotkeyActionById(u"speedDown")->defaultBinding);
    // Four operations changed global bindings: two rebinds, resetAction and the second resetAll.
    // The two resets that found no override add nothing.
    EXPECT_EQ(sends(), afterLoad + 4);
}

TEST_F(HotkeyRegistryTest, AvailabilityChangesReachTheHostOnlyWhenTheyMatter)
{
    auto registry = makeRegistry();
    resultOf(registry->load());
    const qsizetype afterLoad = sends();
    notifications = 0;

    labsMontage = true; // editor actions only: listeners told, nothing sent
    Q_EMIT gate.changed();
    // Lets pending events run first, so a send started by the signal would show up in the count
    // below.
    drainEvents();
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(sends(), afterLoad);
    EXPECT_TRUE(registry->isEnabled(*hotkeyActionById(u"ed.split")));

    // The signal alone is no news: the flags stand as they did at the last one, so listeners are
    // not told again.
    Q_EMIT gate.changed(); // nothing changed
    EXPECT_EQ(notifications, 1);

    overlaySupported = false;
    Q_EMIT gate.changed();
    EXPECT_TRUE(waitUntil([&] { return sends() == afterLoad + 1; }));
    // The host's answer is on its way back: the registry takes it before it
    // goes, or the call that waits for it is left behind.
    drainEvents();
    // The list is sent whole, not as a difference: the 9 that remain without the overlay, down
    // from 13.
    EXPECT_EQ(lastSentIds().size(), 9);
    EXPECT_EQ(notifications, 2);
}

TEST_F(HotkeyRegistryTest, ABindingTheHostRefusesStaysStored)
{
    // Many Linux desktops keep Ctrl+Alt+T (a terminal) and Ctrl+Alt+arrows (workspaces) for themselves.
    refusedByHost = {u"toggleClickThrough"_s, u"nudgeForward"_s};
    auto registry = makeRegistry();
    resultOf(registry->load());
    EXPECT_EQ(registry->refused(), (QSet<QString>{u"toggleClickThrough"_s, u"nudgeForward"_s}));

    // The next answer replaces the refused set instead of adding to it, so the two ids refused at
    // load are gone from it once the rebind has sent the list again.
    refusedByHost = {u"speedUp"_s};
    const HotkeyBinding taken(0x74, {M::control, M::option, M::shift});
    EXPECT_EQ(resultOf(registry->rebind(u"speedUp"_s, taken, true)).status, RebindStatus::osRefused);
    EXPECT_EQ(registry->bindingFor(u"speedUp"), taken);
    EXPECT_EQ(preferences.getText(u"hotkey.override.speedUp"_s), taken.encode());
    EXPECT_EQ(registry->refused(), QSet<QString>{u"speedUp"_s});

    // No host at all: every global binding is refused and the app goes on.
    host.removeChannel(channel);
    EXPECT_EQ(resultOf(registry->rebind(u"speedDown"_s, HotkeyBinding(0x64, {M::control}), true)).status,
              RebindStatus::osRefused);
    // All 13 count as refused, not just speedDown, since the whole list goes out on each send and
    // none of it was answered.
    EXPECT_EQ(registry->refused().size(), 13);
}

TEST_F(HotkeyRegistryTest, NoPreferenceStoreKeepsChangesInMemory)
{
    auto registry = makeRegistry(false);
    resultOf(registry->load());
    resultOf(registry->rebind(u"speedUp"_s, HotkeyBinding(0x75, {M::control, M::option}), true));
    EXPECT_EQ(registry->bindingFor(u"speedUp"), HotkeyBinding(0x75, {M::control, M::option}));
    // The fixture's store exists but was never handed to this registry, so the new binding lives
    // in the registry alone.
    EXPECT_TRUE(storedKeys().isEmpty());
}

TEST_F(HotkeyRegistryTest, WhileCapturingTheHostHoldsNoHotKeys)
{
    auto registry = makeRegistry();
    resultOf(registry->load());
    resultOf(registry->suspendRegistration());
    EXPECT_EQ(host.methods(channel).last(), u"clearBindings"_s);
    // Counts "setBindings" only, so the "clearBindings" of the suspension is not in it. The rebind
    // made meanwhile takes effect in the registry but must not put the keys back into the host.
    const qsizetype suspended = sends();
    resultOf(registry->rebind(u"speedUp"_s, HotkeyBinding(0x75, {M::control, M::option}), true));
    EXPECT_EQ(sends(), suspended);

    resultOf(registry->resumeRegistration());
    EXPECT_EQ(sends(), suspended + 1);
    EXPECT_EQ(lastSentIds().size(), 13); // sent again in full
    // Nothing is suspended any more, so a second resume sends nothing.
    resultOf(registry->resumeRegistration());
    EXPECT_EQ(sends(), suspended + 1);
}

TEST_F(HotkeyRegistryTest, ARefusalLearnedOnResumingIsTold)
{
    auto registry = makeRegistry();
    resultOf(registry->load());
    resultOf(registry->suspendRegistration());
    // Set after load and suspension, so no earlier answer can have named speedUp. The rebind sends
    // nothing while suspended, which leaves the resume as the first moment the refusal can be
    // learned.
    refusedByHost = {u"speedUp"_s};
    resultOf(registry->rebind(u"speedUp"_s, HotkeyBinding(0x75, {M::control, M::shift}), false));
    // Taken after the rebind, so that only what the resume tells is counted.
    const int before = notifications;
    resultOf(registry->resumeRegistration());
    EXPECT_EQ(registry->refused(), QSet<QString>{u"speedUp"_s});
    EXPECT_EQ(notifications, before + 1);
}

TEST_F(HotkeyRegistryTest, FiredHotKeysArePublished)
{
    auto registry = makeRegistry();
    QStringList fired;
    QObject::connect(registry.get(), &HotkeyRegistry::fired, [&](const QString &id) { fired.append(id); });
    // Presses are published without a load. The registry passes the id on without checking it
    // against the known actions, while a call that carries no id fires nothing.
    resultOf(host.invoke(channel, u"hotKeyPressed"_s, Value::map({{u"id"_s, u"togglePlay"_s}})));
    resultOf(host.invoke(channel, u"hotKeyPressed"_s, Value::map({{u"id"_s, u"notAnAction"_s}})));
    resultOf(host.invoke(channel, u"hotKeyPressed"_s));
    EXPECT_EQ(fired, (QStringList{u"togglePlay"_s, u"notAnAction"_s}));
    // Destroying the registry must also take its handler off the channel; the host then finds no
    // one to answer and gets "missing".
    registry.reset();
    EXPECT_EQ(resultOf(host.invoke(channel, u"hotKeyPressed"_s, Value::map({{u"id"_s, u"close"_s}}))).kind(),
              MethodResult::Kind::missing);
}

} // namespace
