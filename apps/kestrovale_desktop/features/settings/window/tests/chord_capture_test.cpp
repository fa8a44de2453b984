#include "kestrovale/settings_window/chord_capture.h"

#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

#include <Qt>

using namespace kestrovale;
using kestrovale::testing::TestFixture;
using namespace Qt::StringLiterals;

namespace {

using Kind = ChordKeyEvent::Kind;

ChordKeyEvent down(int key, quint32 scanCode = 0)
{
    return {Kind::down, key, scanCode};
}

ChordKeyEvent up(int key, quint32 scanCode = 0)
{
    return {Kind::up, key, scanCode};
}

struct CaptureCase {
    const char *name;
    HotkeyScope scope;
    QList<ChordKeyEvent> events;
    QStringList box;
    std::optional<HotkeyBinding> captured;
    ChordHint hint;
    bool canSave;
};

class ChordCaptureTest : public TestFixture, public ::testing::WithParamInterface<CaptureCase>
{};

TEST_P(ChordCaptureTest, ThePressesMakeTheChordTheHintAndTheSaveState)
{
    const CaptureCase &c = GetParam();
    ChordCapture capture(c.scope);
    for (const ChordKeyEvent &event : c.events)
        EXPECT_FALSE(capture.handle(event));
    EXPECT_EQ(capture.boxCaps(), c.box);
    EXPECT_EQ(capture.captured(), c.captured);
    EXPECT_EQ(capture.hint(), c.hint);
    EXPECT_EQ(capture.canSave(), c.canSave);
}

using M = HotkeyModifier;
namespace K = HotkeyKeys;
constexpr auto global = HotkeyScope::global;
constexpr auto editor = HotkeyScope::editor;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, ChordCaptureTest,
    ::testing::Values(
        CaptureCase{"NothingHeld", global, {}, {u"…"_s}, std::nullopt, ChordHint::global, false},
        CaptureCase{"CtrlShiftHeld", global, {down(Qt::Key_Control), down(Qt::Key_Shift)},
                    {u"Ctrl"_s, u"Shift"_s}, std::nullopt, ChordHint::global, false},
        CaptureCase{"ShiftThenCtrlShowInOrder", global, {down(Qt::Key_Shift), down(Qt::Key_Control)},
                    {u"Ctrl"_s, u"Shift"_s}, std::nullopt, ChordHint::global, false},
        CaptureCase{"CtrlShiftK", global, {down(Qt::Key_Control), down(Qt::Key_Shift), down(Qt::Key_K)},
                    {u"Ctrl"_s, u"Shift"_s, u"K"_s}, HotkeyBinding(0x6B, {M::control, M::shift}),
                    ChordHint::global, true},
        CaptureCase{"BareKForAGlobalAction", global, {down(Qt::Key_K)}, {u"K"_s}, HotkeyBinding(0x6B),
                    ChordHint::needsModifier, false},
        CaptureCase{"CtrlAltBackspace", global,
                    {down(Qt::Key_Control), down(Qt::Key_Alt), down(Qt::Key_Backspace)},
                    {u"Ctrl"_s, u"Alt"_s, HotkeyBinding::labelForKey(K::backspace)},
                    HotkeyBinding(K::backspace, {M::control, M::option}), ChordHint::unsupportedKey, false},
        CaptureCase{"BareKForAnEditorAction", editor, {down(Qt::Key_K)}, {u"K"_s}, HotkeyBinding(0x6B),
                    ChordHint::editor, true},
        CaptureCase{"MetaIsNoModifier", global, {down(Qt::Key_Meta), down(Qt::Key_K)}, {u"K"_s},
                    HotkeyBinding(0x6B), ChordHint::needsModifier, false},
        CaptureCase{"SuperIsNoModifier", global, {down(Qt::Key_Super_L), down(Qt::Key_Control)}, {u"Ctrl"_s},
                    std::nullopt, ChordHint::global, false},
        CaptureCase{"MetaAloneIsNeverCaptured", editor, {down(Qt::Key_Meta)}, {u"…"_s}, std::nullopt,
                    ChordHint::editor, false},
        CaptureCase{"ReleasingFollowsTheBox", global,
                    {down(Qt::Key_Control), down(Qt::Key_Alt), up(Qt::Key_Control)}, {u"Alt"_s}, std::nullopt,
                    ChordHint::global, false},
        CaptureCase{"EitherControlKeyHolds", global,
                    {down(Qt::Key_Control, 37), down(Qt::Key_Control, 105), up(Qt::Key_Control, 37)},
                    {u"Ctrl"_s}, std::nullopt, ChordHint::global, false},
        CaptureCase{"ReleaseAfterCaptureKeepsTheChord", global,
                    {down(Qt::Key_Alt), down(Qt::Key_Space), up(Qt::Key_Space), up(Qt::Key_Alt)},
                    {u"Alt"_s, HotkeyBinding::labelForKey(K::space)}, HotkeyBinding(K::space, {M::option}),
                    ChordHint::global, true},
        CaptureCase{"ALaterKeyReplacesTheChord", global,
                    {down(Qt::Key_Control), down(Qt::Key_K), up(Qt::Key_Control), down(Qt::Key_J)},
                    {u"J"_s}, HotkeyBinding(0x6A), ChordHint::needsModifier, false},
        CaptureCase{"RepeatsChangeNothing", global,
                    {down(Qt::Key_Control), ChordKeyEvent{Kind::repeat, Qt::Key_K, 0}}, {u"Ctrl"_s},
                    std::nullopt, ChordHint::global, false},
        CaptureCase{"FunctionKeyAloneForAnEditorAction", editor, {down(Qt::Key_F5)},
                    {HotkeyBinding::labelForKey(K::function(5))}, HotkeyBinding(K::function(5)),
                    ChordHint::editor, true}),
    [](const ::testing::TestParamInfo<CaptureCase> &row) { return std::string(row.param.name); });
// clang-format on

class ChordCaptureEscapeTest : public TestFixture
{};

TEST_F(ChordCaptureEscapeTest, EscapeCancelsAndIsNeverCaptured)
{
    for (const HotkeyScope scope : {global, editor}) {
        ChordCapture capture(scope);
        EXPECT_FALSE(capture.handle(down(Qt::Key_Control)));
        EXPECT_TRUE(capture.handle(down(Qt::Key_Escape)));
        EXPECT_EQ(capture.captured(), std::nullopt);
    }
}

} // namespace
