// The editor screen's AI on a shown window over a scripted engine: the AI
// button's menu opened by a click, the assistant beside the editor pane,
// the sparkle and the thinking title, and none of it with AI off.
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/notices/kestrovale_thinking_text.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/block_field.h"
#include "kestrovale/editor/doc_page.h"
#include "kestrovale/editor/editor_view.h"
#include "kestrovale/editor/editor_view_keys.h"
#include "kestrovale/editor/script_document_editor.h"
#include "kestrovale/editor_ai/editor_title_suggestion.h"
#include "kestrovale/editor_ai/testing/scripted_ai_ways.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kestrovale;
using kestrovale::testing::waitUntil;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Drives the editor screen's AI parts by real clicks and menu actions, with a scripted engine in
// place of a service. open() builds the screen with or without the AI hooks and waits until it is
// laid out; the tests then use the view's accessors to reach the button, panel, sparkle and title.
// The engine answers on the virtual clock, so a test can look at the state while an answer is
// pending and then advance the clock to let it arrive. Menus open in later events and are awaited
// with waitUntil().
const QString longText = u"We open the show tonight with the story of a town that learned to listen again\n\n"
                         u"Then the weather\n\nAnd the last words"_s;

struct EditorViewAiTest : ::testing::Test {
    std::shared_ptr<kestrovale::testing::VirtualClock> clock
        = std::make_shared<kestrovale::testing::VirtualClock>();
    // Built on the same clock as the view, so advancing that clock is what brings an answer.
    std::shared_ptr<kestrovale::testing::ScriptedAiWays> ways
        = std::make_shared<kestrovale::testing::ScriptedAiWays>(*clock);
    std::unique_ptr<QWidget> window;
    EditorView *view = nullptr;
    // Counts the calls to the settings hook, so a test can tell one call from several.
    int settings = 0;

    void open(bool aiOn, const QString &title = QString())
    {
        window = std::make_unique<QWidget>();
        DeskThemeScope::install(window.get(), DeskColors::light());
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        EditorScreenParams params{
            .script = Script(
                ScriptFields{.id = u"s1"_s, .title = title, .languageCode = u"en"_s, .text = longText}),
            .onSave = [](Script) -> QCoro::Task<SaveOutcome> { co_return SaveOutcome{}; }};
        EditorViewHooks hooks;
        // With AI off the hooks stay empty, and this is the whole difference between the two
        // setups.
        if (aiOn) {
            hooks.ai = ways;
            // A plain widget of fixed width stands in for the assistant, so the layout can be
            // checked without a chat behind it.
            hooks.makeAiPanel = [](AiPanelEditor, QWidget *parent) {
                auto *panel = new QWidget(parent);
                panel->setObjectName(u"test-ai-panel"_s);
                panel->setFixedWidth(360);
                return panel;
            };
            hooks.openAiSettings = [this] { ++settings; };
        }
        view = new EditorView(std::move(params), std::move(hooks), {clock, clock}, window.get());
        layout->addWidget(view);
        // Inside the offscreen screen (800 by 600), which a menu never leaves.
        window->resize(780, 540);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Positions and the text field are used right after open(), so the page must have finished
        // its layout.
        ASSERT_TRUE(waitUntil([this] { return view->document()->page()->settled(); }));
    }
    void TearDown() override
    {
        // A menu is a window of its own and could stay on screen into the next test, where
        // shownMenu() would find it.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (qobject_cast<DeskMenu *>(top))
                top->close();
        }
        window.reset();
        // Runs after the window is gone, so that work still waiting on the clock for up to a
        // minute comes due before the engine and clock are destroyed.
        clock->advance(60s);
    }
    // Looks among the top-level windows because the menu is not found inside the editor's window.
    // Gives null while none is visible, which is what the waiting test polls for.
    static DeskMenu *shownMenu()
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *menu = qobject_cast<DeskMenu *>(top); menu && menu->isVisible())
                return menu;
        }
        return nullptr;
    }
};

TEST_F(EditorViewAiTest, AClickOnTheAiButtonOpensItsMenuAtTheButton)
{
    open(true);
    DeskButton *button = view->aiButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->objectName(), EditorViewKeys::aiButton.toString());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    ASSERT_TRUE(waitUntil([] { return shownMenu() != nullptr; }));
    DeskMenu *menu = shownMenu();
    QStringList labels;
    for (const DeskMenuRow *row : menu->rows())
        labels.append(row->action().label);
    // Compares the whole list, so an added, missing or reordered entry fails as well as a changed
    // label.
    EXPECT_EQ(labels,
              (QStringList{u"Fix mistakes with AI"_s, u"Rewrite with AI…"_s, u"Translate"_s,
                           u"Settings → AI"_s}));
    // Anchored at the button: it opens at the button's left edge (moved up
    // when the screen ends below the bar).
    const QPoint buttonLeft = button->mapToGlobal(QPoint(0, 0));
    // Measures the menu's box and not its window, in global coordinates because the two are
    // separate windows. With the button at x = 500, a box starting between 476 and 524 passes.
    EXPECT_NEAR(menu->mapToGlobal(menu->boxRect().topLeft().toPoint()).x(), buttonLeft.x(), 24);

    // The settings entry goes to the AI settings.
    menu->rows().back()->setFocus();
    // The settings entry is the last row, as the label list above has established.
    QTest::mouseClick(menu->rows().back(), Qt::LeftButton, {}, menu->rows().back()->rect().center());
    EXPECT_TRUE(waitUntil([this] { return settings == 1; }));
}

TEST_F(EditorViewAiTest, TheAssistantStandsBesideTheEditorPane)
{
    open(true);
    QWidget *panel = view->aiPanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(waitUntil([panel] { return panel->isVisible(); }));
    // Both rectangles are brought into the view's coordinates, since the two widgets need not
    // share a parent.
    const QRect document = QRect(view->document()->mapTo(view, QPoint(0, 0)), view->document()->size());
    const QRect beside = QRect(panel->mapTo(view, QPoint(0, 0)), panel->size());
    // QRect::right() is the last column inside: a document 420 wide from 0 ends at 419, and a
    // panel starting at 420 passes.
    EXPECT_GE(beside.left(), document.right());
    EXPECT_EQ(beside.width(), 360);
}

TEST_F(EditorViewAiTest, AnEmptyTitleShowsTheSparkleAndThinksWhileATitleIsWritten)
{
    // The title is left at its empty default, the state in which the sparkle is offered.
    open(true);
    DeskIconButton *sparkle = view->titleSparkle();
    ASSERT_TRUE(sparkle);
    EXPECT_TRUE(sparkle->isVisible());
    EXPECT_FALSE(view->titleThinking()->isVisible());
    QTest::mouseClick(sparkle, Qt::LeftButton, {}, sparkle->rect().center());
    // Checked straight after the click: the clock has not moved, so the answer cannot have come
    // yet.
    EXPECT_TRUE(view->titleSuggestion()->suggesting());
    EXPECT_TRUE(view->titleThinking()->isVisible());
    // While the thinking text shows, the field lets clicks through; this must be undone once the
    // title has arrived, as checked below.
    EXPECT_TRUE(view->titleField()->testAttribute(Qt::WA_TransparentForMouseEvents));
    clock->advance(500ms);
    EXPECT_EQ(view->titleField()->text(), u"A written title"_s);
    EXPECT_FALSE(view->titleThinking()->isVisible());
    // The title is no longer empty, so there is nothing left to suggest.
    EXPECT_FALSE(sparkle->isVisible());
    EXPECT_FALSE(view->titleField()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(EditorViewAiTest, TheTextsMenuRewritesTheSelectionWithTheAi)
{
    open(true);
    BlockField *field = view->document()->page()->field();
    field->setFocus();
    ASSERT_TRUE(waitUntil([field] { return field->hasFocus(); }));
    QTextCursor cursor = field->textCursor();
    // In "We open the show", positions 3 to 7 hold "open"; the assertion below guards against a
    // changed text.
    cursor.setPosition(3);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    field->setTextCursor(cursor);
    ASSERT_EQ(field->textCursor().selectedText(), u"open"_s);
    // The menu comes back as a plain pointer, and the test takes ownership so that it is deleted.
    std::unique_ptr<QMenu> menu(field->createMenu(QPoint(4, 4)));
    QAction *rewrite = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == u"Rewrite with AI…"_s)
            rewrite = action;
    }
    ASSERT_TRUE(rewrite);
    // The answer is queued before the action runs, so the engine has it ready when asked.
    ways->answers.push_back(u"begin"_s);
    rewrite->trigger();
    // The request goes out as soon as the action is triggered, before the clock moves; the
    // replacement needs the advance below.
    ASSERT_EQ(ways->passages.size(), 1);
    EXPECT_EQ(ways->passages[0].words(), u"open"_s);
    EXPECT_EQ(ways->tools, QList<PassageTool>{PassageTool::rewrite});
    clock->advance(100ms);
    // The words on both sides of the selection must survive, so the check reads past the replaced
    // word.
    EXPECT_TRUE(view->model().rawText().startsWith(u"We begin the show tonight"_s));
}

TEST_F(EditorViewAiTest, WithAiOffThereIsNoButtonPanelOrSparkle)
{
    open(false);
    EXPECT_FALSE(view->aiButton());
    EXPECT_FALSE(view->aiPanel());
    EXPECT_FALSE(view->titleSparkle());
    EXPECT_FALSE(view->aiHooks());
    // The call must be harmless without AI: it returns false and opens nothing.
    EXPECT_FALSE(view->openAiMenu());
    // Searches the widget tree too, so a button that was built but is not returned by the accessor
    // would also fail.
    EXPECT_FALSE(window->findChild<QWidget *>(EditorViewKeys::aiButton.toString()));
    BlockField *field = view->document()->page()->field();
    QTextCursor cursor = field->textCursor();
    // Selects "open" as the rewrite test does, so the missing entry is due to AI being off and not
    // to an empty selection.
    cursor.setPosition(3);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    field->setTextCursor(cursor);
    std::unique_ptr<QMenu> menu(field->createMenu(QPoint(4, 4)));
    for (const QAction *action : menu->actions())
        EXPECT_FALSE(action->text().contains(u"AI"_s)) << action->text().toStdString();
}

} // namespace
