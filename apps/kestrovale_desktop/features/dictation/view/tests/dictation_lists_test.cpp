/*
 * Opens two modal overlays over the fixture's root widget, a question about leaving a dictation
 * and a list of languages, and works them with simulated clicks and keys. Each pass shows a fresh
 * overlay, drains the event queue so that it is laid out and focused, checks its content and then
 * answers it. The callbacks write into local variables by reference, and the test reads the
 * outcome from there after the events are drained again.
 */
#include "dictation_view_fixture.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/dictation_view/dictation_language_list.h"
#include "kestrovale/dictation_view/dictation_leave_question.h"
#include "kestrovale/dictation_view/dictation_list_header.h"

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class DictationListsTest : public DictationViewTest
{
protected:
    // A fatal assertion returns from this helper only: with a null widget the test is marked as
    // failed, but the statement after the call still runs.
    static void click(QWidget *widget)
    {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton);
        drainEvents();
    }
};

TEST_F(DictationListsTest, TheLeaveQuestionAnswersOnceForEachWayOut)
{
    const struct {
        const char *name;
        QString key; ///< the button pressed; empty: Escape
        QString heard;
    } rows[] = {
        {"delete", u"dictation-leave-delete"_s, u"delete"_s},
        {"save", u"dictation-leave-save"_s, u"save"_s},
        {"cancel", u"dictation-leave-cancel"_s, u"dismissed"_s},
        {"escape", u""_s, u"dismissed"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // New in every pass, and a list instead of a flag, so that a second callback would show up
        // as an extra entry.
        QStringList heard;
        DeskModalOverlay *shown = showDictationLeaveQuestion(
            root.get(),
            {.onDelete = [&] { heard.append(u"delete"_s); },
             .onSave = [&] { heard.append(u"save"_s); },
             .onDismissed = [&] { heard.append(u"dismissed"_s); }});
        drainEvents();
        auto *card = shown->findChild<DeskModalCard *>(u"dictation-leave-card"_s);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->width(), 400);
        auto *remove = shown->findChild<DeskButton *>(u"dictation-leave-delete"_s);
        ASSERT_TRUE(remove);
        EXPECT_EQ(remove->label(), u"Delete"_s);
        // The value is ARGB: alpha 0xFF is opaque, over red 255, green 69 and blue 58.
        EXPECT_EQ(remove->options().color, std::optional<QRgb>(0xFFFF453A));
        EXPECT_EQ(shown->findChild<DeskButton *>(u"dictation-leave-save"_s)->label(), u"Save"_s);
        EXPECT_EQ(shown->findChild<DeskButton *>(u"dictation-leave-cancel"_s)->label(), u"Cancel"_s);

        if (row.key.isEmpty()) {
            // Escape goes to whichever widget holds the focus, so this pass also proves that the
            // question took the focus when it opened.
            QWidget *focused = QApplication::focusWidget();
            ASSERT_TRUE(focused);
            EXPECT_EQ(focused->objectName(), u"dictation-leave-question"_s) << "the question takes the keys";
            QTest::keyClick(focused, Qt::Key_Escape);
            drainEvents();
        } else {
            click(shown->findChild<DeskButton *>(row.key));
        }
        // Comparing the whole list catches a missing answer as well as a doubled one: Escape must
        // leave exactly one "dismissed".
        EXPECT_EQ(heard, QStringList{row.heard});
        EXPECT_TRUE(shown->isClosing());
    }
}

TEST_F(DictationListsTest, TheLanguageListChecksTheCurrentRowAndAnswersTheTappedCode)
{
    const QStringList languages{u"en"_s, u"de"_s, u"xx"_s};
    const struct {
        const char *name;
        QString tapped;
    } rows[] = {{"another language", u"de"_s},
                {"the current one", u"en"_s},
                {"a code without a name", u"xx"_s}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The outer optional tells whether the callback ran at all, the inner one carries its
        // value. A tap on "de" leaves both engaged; an untouched list leaves the outer one empty.
        std::optional<std::optional<QString>> answer;
        DeskModalOverlay *shown = showDictationLanguageList(
            root.get(), languages, u"en"_s, [&](std::optional<QString> code) { answer = code; });
        drainEvents();
        auto *card = shown->findChild<DeskModalCard *>(u"dictation-language-card"_s);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->width(), 420);
        // The card takes four fifths of the root's height, rounded to a whole pixel: a root 701
        // high would give 560.8 and so 561.
        EXPECT_EQ(card->height(), qRound(root->height() * 0.8));
        auto *list = shown->findChild<DictationLanguageList *>();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->findChild<DictationListHeader *>()->title(), u"Language"_s);

        const QList<HoverRow *> shownRows = list->findChildren<HoverRow *>();
        // Fatal, because the loop below indexes shownRows by the positions of languages.
        ASSERT_EQ(shownRows.size(), languages.size());
        for (int i = 0; i < languages.size(); ++i) {
            EXPECT_EQ(shownRows[i]->objectName(), u"dictation-language-"_s + languages[i]);
            EXPECT_EQ(shownRows[i]->height(), 40);
            EXPECT_EQ(shownRows[i]->selected(), languages[i] == u"en"_s);
            // The check mark is the row's only icon, so "en" must hold one DeskIcon and the other
            // two rows none.
            const auto checks = shownRows[i]->findChildren<DeskIcon *>();
            EXPECT_EQ(checks.size(), languages[i] == u"en"_s ? 1 : 0);
        }
        EXPECT_EQ(list->row(u"de"_s)->accessibleName(), u"Deutsch"_s);
        EXPECT_EQ(list->row(u"xx"_s)->accessibleName(), u"xx"_s) << "a code the table lacks shows as itself";

        // A tap on "en", already current, must answer with its code too, just like a change of
        // language.
        click(list->row(row.tapped));
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, std::optional<QString>(row.tapped));
    }
}

TEST_F(DictationListsTest, TheListHeadersCloseButtonClosesWithoutAValue)
{
    std::optional<std::optional<QString>> answer;
    DeskModalOverlay *shown = showDictationLanguageList(root.get(), {u"en"_s}, u"en"_s,
                                                        [&](std::optional<QString> code) { answer = code; });
    drainEvents();
    auto *header = shown->findChild<DictationListHeader *>();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->closeButton()->options().tooltip, std::optional<QString>(u"Close · Esc"_s));
    click(header->closeButton());
    ASSERT_TRUE(answer);
    // The outer optional was asserted above, so the callback did run, and it brought an empty
    // value: closing is told apart from never answering.
    EXPECT_EQ(*answer, std::nullopt);
}

} // namespace
