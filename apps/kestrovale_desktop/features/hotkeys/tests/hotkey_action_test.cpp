#include "kestrovale/hotkeys/hotkey_action.h"

#include "kestrovale/l10n/desk_locale.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

TEST(HotkeyActionTest, TheTableHoldsEachActionOnceWithItsEnglishTexts)
{
    const QList<HotkeyAction> &actions = hotkeyActions();
    ASSERT_EQ(actions.size(), 28);
    const auto english = l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"en")).value();
    QSet<QString> ids;
    int global = 0;
    for (const HotkeyAction &action : actions) {
        ids.insert(action.id);
        EXPECT_EQ(hotkeyActionById(action.id), &action);
        EXPECT_EQ(action.scope == HotkeyScope::editor, action.id.startsWith(u"ed."_s))
            << action.id.toStdString();
        EXPECT_EQ(action.labelIn(*english), action.label) << action.id.toStdString();
        EXPECT_EQ(action.hintIn(*english), action.hint) << action.id.toStdString();
        if (action.scope == HotkeyScope::global) {
            ++global;
            EXPECT_TRUE(!action.defaultBinding || action.defaultBinding->isGlobalSafe())
                << action.id.toStdString();
        }
    }
    EXPECT_EQ(ids.size(), 28);
    EXPECT_EQ(global, 14);
    EXPECT_EQ(actions.first().id, u"togglePlay"_s);
    EXPECT_EQ(actions[7].id, u"endShow"_s);
    EXPECT_EQ(actions[7].defaultBinding, std::nullopt);
    EXPECT_EQ(actions.last().id, u"ed.zoomFit"_s);
    EXPECT_EQ(hotkeyActionById(u"nothing"), nullptr);
    EXPECT_EQ(categoryLabelIn(HotkeyCategory::window, *english), u"Overlay window"_s);
    EXPECT_EQ(categoryLabelIn(HotkeyCategory::editorMarking, *english), u"Editor — Trim & blade"_s);
}

} // namespace
