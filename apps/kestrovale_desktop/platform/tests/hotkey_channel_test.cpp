#include "kestrovale/platform/hotkey_channel.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

using M = HotkeyModifier;

class HotkeyChannelTest : public TestFixture
{
protected:
    const QString channel = u"kestrovale/hotkeys"_s;
    FakeHost host;
    QStringList pressed;
    HotkeyChannel hotkeys{MethodChannel(host.engineEnd(), channel),
                          [this](const QString &id) { pressed.append(id); }};
};

TEST(HotkeyBindingTest, StoredFormKeyCapsAndEquality)
{
    const HotkeyBinding play(HotkeyKeys::space, {M::control, M::option});
    EXPECT_EQ(play.encode(), u"3|32"_s);
    EXPECT_EQ(HotkeyBinding(0x7A, {M::shift}).encode(), u"4|122"_s);
    EXPECT_EQ(HotkeyBinding::decode(u"3|32"), play);
    EXPECT_EQ(HotkeyBinding::decode(u"4294968068|4294968068")->modifierBits(), 4); // only the four bits count
    for (const QString &bad : {u""_s, u"3"_s, u"3|"_s, u"a|32"_s, u"3|32|1"_s, u"3||32"_s, u"3|3x"_s})
        EXPECT_EQ(HotkeyBinding::decode(bad), std::nullopt) << bad.toStdString();

    EXPECT_EQ(play.keyCapLabel(), u"Ctrl+Alt+Space"_s);
    EXPECT_EQ(play.toString(), u"HotkeyBinding(Ctrl+Alt+Space)"_s);
    EXPECT_EQ(HotkeyBinding(0x62, {M::command}).keyCaps(), (QStringList{u"Ctrl"_s, u"B"_s}));
    EXPECT_EQ(HotkeyBinding(HotkeyKeys::arrowUp, {M::control, M::option, M::shift}).keyCapLabel(),
              u"Ctrl+Alt+Shift+↑"_s);
    EXPECT_EQ(HotkeyBinding::labelForKey(0x2D), u"−"_s);
    EXPECT_EQ(HotkeyBinding::labelForKey(HotkeyKeys::function(5)), u"F5"_s);
    EXPECT_EQ(HotkeyBinding::labelForKey(0), u"Key"_s);

    EXPECT_FALSE(HotkeyBinding(0x6B).isGlobalSafe());
    EXPECT_TRUE(HotkeyBinding(0x6B, {M::shift}).isGlobalSafe());
    EXPECT_NE(HotkeyBinding(0x6B, {M::control}), HotkeyBinding(0x6B, {M::command}));
    EXPECT_EQ(qHash(HotkeyBinding(0x6B, {M::shift, M::control})),
              qHash(HotkeyBinding(0x6B, {M::control, M::shift})));
    EXPECT_EQ(symbolOf(M::option), u"⌥"_s);
}

TEST(HotkeyBindingTest, HostKeyCodesAndModifierBits)
{
    struct Row {
        qint64 key;
        std::optional<int> code;
    };
    const Row rows[] = {
        {0x61, 65},
        {0x7A, 90},
        {0x30, 48},
        {0x39, 57},
        {0x3B, 186},
        {0x27, 222},
        {0x60, 192},
        {HotkeyKeys::enter, 13},
        {HotkeyKeys::space, 32},
        {HotkeyKeys::arrowDown, 40},
        {HotkeyKeys::function(1), 112},
        {HotkeyKeys::function(12), 123},
        {HotkeyKeys::backspace, std::nullopt},
        {HotkeyKeys::deleteKey, std::nullopt},
        {HotkeyKeys::escape, std::nullopt},
        {HotkeyKeys::function(13), std::nullopt},
        {0x41, std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(HotkeyChannel::hostKeyCode(row.key), row.code) << row.key;

    EXPECT_EQ(HotkeyChannel::hostModifierBits(HotkeyBinding(0x61, {M::option})), 1);
    EXPECT_EQ(HotkeyChannel::hostModifierBits(HotkeyBinding(0x61, {M::command})), 2);
    EXPECT_EQ(HotkeyChannel::hostModifierBits(HotkeyBinding(0x61, {M::control, M::command})), 2);
    EXPECT_EQ(HotkeyChannel::hostModifierBits(HotkeyBinding(0x61, {M::control, M::option, M::shift})), 7);
}

TEST_F(HotkeyChannelTest, TheHostAnswersWhichItRegistered)
{
    host.answer(channel, u"setBindings"_s, [](const Value &) {
        return MethodResult::ok(
            Value::map({{u"togglePlay"_s, true}, {u"speedUp"_s, false}, {u"close"_s, 1}}));
    });
    const HotkeyChannel::Bindings bindings{
        {u"togglePlay"_s, HotkeyBinding(HotkeyKeys::space, {M::control, M::option})},
        {u"odd"_s, HotkeyBinding(HotkeyKeys::backspace, {M::control})},
        {u"speedUp"_s, HotkeyBinding(HotkeyKeys::arrowUp, {M::control, M::option})},
        {u"close"_s, HotkeyBinding(0x77, {M::control, M::option})},
    };
    const QHash<QString, bool> answer = resultOf(hotkeys.setBindings(bindings));
    EXPECT_EQ(answer,
              (QHash<QString, bool>{{u"togglePlay"_s, true},
                                    {u"odd"_s, false},
                                    {u"speedUp"_s, false},
                                    {u"close"_s, false}}));
    ASSERT_EQ(host.calls(channel).size(), 1);
    EXPECT_EQ(
        host.calls(channel)[0].arguments,
        Value::map(
            {{u"bindings"_s,
              Value::list({Value::map({{u"id"_s, u"togglePlay"_s}, {u"keyCode"_s, 32}, {u"modifiers"_s, 3}}),
                           Value::map({{u"id"_s, u"speedUp"_s}, {u"keyCode"_s, 38}, {u"modifiers"_s, 3}}),
                           Value::map({{u"id"_s, u"close"_s}, {u"keyCode"_s, 87}, {u"modifiers"_s, 3}})})}}));
}

TEST_F(HotkeyChannelTest, NoHostOrAnErrorRefusesEverything)
{
    const HotkeyChannel::Bindings bindings{{u"togglePlay"_s, HotkeyBinding(HotkeyKeys::space, {M::control})}};
    EXPECT_EQ(resultOf(hotkeys.setBindings(bindings)), (QHash<QString, bool>{{u"togglePlay"_s, false}}));
    host.fail(channel, u"setBindings"_s, u"busy"_s, u"registration failed"_s);
    EXPECT_EQ(resultOf(hotkeys.setBindings(bindings)), (QHash<QString, bool>{{u"togglePlay"_s, false}}));
    host.accept(channel, u"setBindings"_s); // a null answer registers nothing it names
    EXPECT_EQ(resultOf(hotkeys.setBindings(bindings)), (QHash<QString, bool>{}));
    resultOf(hotkeys.clearBindings()); // unserved: ignored
    host.fail(channel, u"clearBindings"_s, u"busy"_s, QString());
    resultOf(hotkeys.clearBindings());
    EXPECT_EQ(host.methods(channel).last(), u"clearBindings"_s);
}

TEST_F(HotkeyChannelTest, PressedKeysReachTheListener)
{
    EXPECT_TRUE(
        resultOf(host.invoke(channel, u"hotKeyPressed"_s, Value::map({{u"id"_s, u"togglePlay"_s}}))).isOk());
    resultOf(host.invoke(channel, u"hotKeyPressed"_s));
    resultOf(host.invoke(channel, u"hotKeyPressed"_s, Value::map({{u"key"_s, u"x"_s}})));
    resultOf(host.invoke(channel, u"hotKeyPressed"_s, Value::map({{u"id"_s, 3}})));
    resultOf(host.invoke(channel, u"otherThing"_s, Value::map({{u"id"_s, u"close"_s}})));
    EXPECT_EQ(pressed, QStringList{u"togglePlay"_s});
}

} // namespace
