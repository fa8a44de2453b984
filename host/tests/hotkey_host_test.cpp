/*
 * Checks the hotkey host from both ends of a channel pair: the tests call its methods over the
 * main end and read what it did from a fake key grabber on the host end. The fixture hands the
 * fake to the host but keeps its table of grabs, so each test can compare the answer sent back
 * with the combinations really held. A press travels the other way, from the fake's press callback
 * through the host to a handler on the main end that logs it. Two further tests stand apart from
 * the fixture: one for the key code and modifier tables, one for a host built without a grabber.
 */
#include "x11_keys.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/method_channel.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/host/hotkey_host.h"

#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/keysym.h>

#include <set>

using namespace kestrovale;
using namespace kestrovale::host;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// Grants each combination once, refuses the ones another program holds,
/// and remembers what it holds by numeric id.
class FakeKeyGrabber final : public GlobalKeyGrabber
{
public:
    explicit FakeKeyGrabber(std::set<std::pair<int, int>> takenElsewhere) : m_taken(std::move(takenElsewhere))
    {
    }

    // A combination fails if it is in the refused set or already held under any id, the asking id
    // included. Key code 0 is not refused here, so a false answer for it has to come from the
    // host.
    bool grab(int id, int keyCode, int modifiers) override
    {
        const std::pair<int, int> combination{keyCode, modifiers};
        if (m_taken.contains(combination))
            return false;
        // The table is keyed by id, so finding a combination means walking its values: with {32,
        // 3} held as 1, asking for {32, 3} as 2 returns false.
        for (const auto &[other, held] : *grabs) {
            if (held == combination)
                return false;
        }
        (*grabs)[id] = combination;
        return true;
    }
    // Erasing an id that holds nothing has no effect.
    void release(int id) override { grabs->erase(id); }

    // Shared so that a test can still read the table after the host has destroyed the grabber.
    std::shared_ptr<std::map<int, std::pair<int, int>>> grabs
        = std::make_shared<std::map<int, std::pair<int, int>>>();

private:
    std::set<std::pair<int, int>> m_taken;
};

class HotkeyHostTest : public TestFixture
{
protected:
    HotkeyHostTest()
    {
        std::tie(hostEnd, mainEnd) = ChannelEndpoint::makePair();
        // The channel object is a temporary, so the tests rely on the handler staying with the
        // endpoint after this statement.
        MethodChannel(mainEnd, HotkeyHost::channelName.toString())
            .setMethodCallHandler([this](MethodCall call) -> QCoro::Task<MethodResult> {
                // A call without a text id is logged with "?" instead of being dropped, so it
                // would show up in a comparison.
                pressed.append(call.method + u' ' + call.arguments[u"id"].asText().value_or(u"?"_s));
                co_return MethodResult::ok();
            });
        // The refused combination uses modifiers 3, the default of binding(), so binding(id, 'K')
        // runs into it.
        auto fake = std::make_unique<FakeKeyGrabber>(std::set<std::pair<int, int>>{{'K', 3}});
        // Both handles are taken before the move empties the pointer. The raw one is valid only
        // while the host lives; the table outlives it.
        grabber = fake.get();
        grabs = fake->grabs;
        host = std::make_unique<HotkeyHost>(hostEnd, std::move(fake));
    }

    MethodResult call(const QString &method, const Value &arguments = {}) const
    {
        return resultOf(MethodChannel(mainEnd, HotkeyHost::channelName.toString()).invoke(method, arguments));
    }

    // The key code and modifiers are Values, not ints, so that a test can pass numbers wider than
    // 32 bits.
    static Value binding(const QString &id, Value keyCode, Value modifiers = 3)
    {
        return Value::map(
            {{u"id"_s, id}, {u"keyCode"_s, std::move(keyCode)}, {u"modifiers"_s, std::move(modifiers)}});
    }

    std::shared_ptr<ChannelEndpoint> hostEnd;
    std::shared_ptr<ChannelEndpoint> mainEnd;
    FakeKeyGrabber *grabber = nullptr;
    std::shared_ptr<std::map<int, std::pair<int, int>>> grabs;
    std::unique_ptr<HotkeyHost> host;
    QStringList pressed;
};

TEST_F(HotkeyHostTest, AnswersWhichBindingsItHolds)
{
    // With modifiers 3 throughout, keys 32, 38, 39 and 40 are granted as 1 to 4. "sameKeys" and
    // the second "twice" ask for 32 again and are refused. The fake would grant key 0, so "noKey"
    // tests the host's own check.
    const ValueList bindings{
        binding(u"togglePlay"_s, 32),
        binding(u"noKey"_s, 0),
        Value::map({{u"id"_s, u"noCode"_s}, {u"modifiers"_s, 3}}),
        Value::map({{u"keyCode"_s, 65}, {u"modifiers"_s, 3}}),
        Value(u"not a map"_s),
        binding(u"taken"_s, 'K'),
        binding(u"sameKeys"_s, 32),
        binding(u"speedUp"_s, 38, 3),
        binding(u"wide"_s, qint64(0x100000000LL) + 39, qint64(0x100000000LL) + 3),
        binding(u"twice"_s, 40),
        binding(u"twice"_s, 32),
    };
    const MethodResult result = call(u"setBindings"_s, Value::map({{u"bindings"_s, Value(bindings)}}));
    ASSERT_TRUE(result.isOk()) << result.text().toStdString();
    // Entries that have no id or are no map leave no trace in the answer. An id given twice has
    // one entry, holding the outcome of its last binding: key 40 went through, key 32 did not, so
    // false.
    EXPECT_EQ(result.value(),
              Value::map({{u"togglePlay"_s, true},
                          {u"noKey"_s, false},
                          {u"noCode"_s, false},
                          {u"taken"_s, false},
                          {u"sameKeys"_s, false},
                          {u"speedUp"_s, true},
                          {u"wide"_s, true},
                          {u"twice"_s, false}}))
        << result.value().debugText().toStdString();
    // Numbered in the order of the grabs that went through, from 1; a
    // failed one uses up no number; the earlier "twice" still holds.
    EXPECT_EQ(
        host->registered(),
        (std::map<int, QString>{{1, u"togglePlay"_s}, {2, u"speedUp"_s}, {3, u"wide"_s}, {4, u"twice"_s}}));
    EXPECT_EQ(grabs->at(3), (std::pair<int, int>{39, 3})) << "64-bit numbers keep their low 32 bits";
}

TEST_F(HotkeyHostTest, EachSetStartsAgainAndAPressReportsItsBinding)
{
    ASSERT_TRUE(call(u"setBindings"_s,
                     Value::map({{u"bindings"_s, Value::list({binding(u"a"_s, 'A'), binding(u"b"_s, 'B')})}}))
                    .isOk());
    // 'B' is still held from the first set. It can be granted again only if the old grabs are
    // released before the new ones are made.
    ASSERT_TRUE(
        call(u"setBindings"_s, Value::map({{u"bindings"_s, Value::list({binding(u"b"_s, 'B')})}})).isOk());
    // Numbering starts again at 1 with each set, so "b", which was 2 before, is now 1.
    EXPECT_EQ(host->registered(), (std::map<int, QString>{{1, u"b"_s}}));
    EXPECT_EQ(grabs->size(), 1u) << "the old grabs were let go";

    grabber->onPressed(1);
    grabber->onPressed(7); // no such number: nothing
    EXPECT_TRUE(waitUntil([&] { return !pressed.isEmpty(); }));
    // The wait ends at the first press logged; draining afterwards gives a wrongly reported press
    // 7 the chance to arrive before the comparison.
    drainEvents();
    EXPECT_EQ(pressed, QStringList{u"hotKeyPressed b"_s});

    struct Row {
        const char *name;
        Value arguments;
    };
    const Row emptying[] = {
        {"an empty list", Value::map({{u"bindings"_s, ValueList()}})},
        {"arguments that are no map", Value::list({binding(u"a"_s, 'A')})},
        {"bindings that are no list", Value::map({{u"bindings"_s, binding(u"a"_s, 'A')}})},
    };
    for (const Row &row : emptying) {
        // One binding is held before each row, otherwise an empty table would prove nothing.
        ASSERT_TRUE(call(u"setBindings"_s, Value::map({{u"bindings"_s, Value::list({binding(u"b"_s, 'B')})}}))
                        .isOk());
        const MethodResult result = call(u"setBindings"_s, row.arguments);
        // Malformed arguments count as an empty set: the answer is an empty map and the old grabs
        // are still released.
        EXPECT_EQ(result.value(), Value(ValueMap())) << row.name;
        EXPECT_TRUE(grabs->empty()) << row.name;
    }
}

TEST_F(HotkeyHostTest, ClearingAndDestroyingLetEveryGrabGo)
{
    ASSERT_TRUE(
        call(u"setBindings"_s, Value::map({{u"bindings"_s, Value::list({binding(u"a"_s, 'A')})}})).isOk());
    const MethodResult cleared = call(u"clearBindings"_s);
    EXPECT_TRUE(cleared.isOk());
    EXPECT_TRUE(cleared.value().isNull());
    EXPECT_TRUE(grabs->empty());
    // Method names are matched with their case, and an unknown one is answered as missing.
    EXPECT_EQ(call(u"SetBindings"_s).kind(), MethodResult::Kind::missing);
    EXPECT_EQ(call(u"register"_s).kind(), MethodResult::Kind::missing);

    ASSERT_TRUE(
        call(u"setBindings"_s, Value::map({{u"bindings"_s, Value::list({binding(u"a"_s, 'A')})}})).isOk());
    // Destroying the host must release the grabs by itself; no clearBindings call comes before it.
    host.reset();
    EXPECT_TRUE(grabs->empty());
    // The host's handler is gone with it, so even a known method is now missing.
    EXPECT_EQ(call(u"clearBindings"_s).kind(), MethodResult::Kind::missing);
}

// Covers the ends of the letter, digit and function key ranges and the codes just outside them:
// 135 is F24 while 136 has no keysym. Letters are accepted by their capital code only and give the
// lower-case keysym, so 'A' becomes XK_a and 'a' nothing.
TEST(HotkeyKeysTest, WindowsKeyCodesBecomeKeysymsAndModifiersMasks)
{
    struct Row {
        int keyCode;
        std::optional<quint32> keysym;
    };
    // clang-format off
    const Row rows[] = {
        {'A', XK_a}, {'Z', XK_z}, {'0', XK_0}, {'9', XK_9}, {112, XK_F1}, {123, XK_F12}, {135, XK_F24},
        {32, XK_space}, {13, XK_Return}, {37, XK_Left}, {38, XK_Up}, {39, XK_Right}, {40, XK_Down},
        {33, XK_Prior}, {34, XK_Next}, {186, XK_semicolon}, {192, XK_grave}, {222, XK_apostrophe},
        {0, std::nullopt}, {7, std::nullopt}, {'a', std::nullopt}, {136, std::nullopt}, {255, std::nullopt},
    };
    // clang-format on
    for (const Row &row : rows)
        EXPECT_EQ(keysymOfVirtualKey(row.keyCode), row.keysym) << row.keyCode;
    EXPECT_EQ(x11ModifierMask(1), unsigned(Mod1Mask));
    EXPECT_EQ(x11ModifierMask(2 | 4), unsigned(ControlMask | ShiftMask));
    // Bits 8 and 16 together yield just Mod4Mask; no second modifier is added.
    EXPECT_EQ(x11ModifierMask(8 | 16), unsigned(Mod4Mask));
}

// The host is built with the endpoint alone. The call still succeeds and answers false for the
// binding, so a caller sees a refused key, not an error.
TEST(HotkeyHostOffscreenTest, WithoutX11NoBindingIsHeld)
{
    auto [hostEnd, mainEnd] = ChannelEndpoint::makePair();
    HotkeyHost host(hostEnd);
    const MethodResult result = resultOf(
        MethodChannel(mainEnd, HotkeyHost::channelName.toString())
            .invoke(u"setBindings"_s,
                    Value::map({{u"bindings"_s,
                                 Value::list({Value::map(
                                     {{u"id"_s, u"a"_s}, {u"keyCode"_s, 65}, {u"modifiers"_s, 3}})})}})));
    EXPECT_EQ(result.value(), Value::map({{u"a"_s, false}}));
}

} // namespace
