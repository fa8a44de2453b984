/*
 * Shows one external source's page in a real window and checks what it displays and which
 * callbacks it fires. A test fills the fixture's state, scripts and query, calls show() once, and
 * from then on changes those fields and calls update(), which hands the same widget a fresh set of
 * inputs. Results come back two ways: widgets looked up by their object-name key, and the counters
 * and id lists that the callbacks fill in asked. Search text makes a round trip, from the field
 * through onQuery into query and back into the page.
 */
#include "kestrovale/library_view/external_source_view.h"

#include "card_grid.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desk/components/card_menu_button.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library_view/keys.h"
#include "kestrovale/library_view/script_card.h"
#include "kestrovale/library_view/script_drag_mime.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The source defaults to a file, so a test about another kind has to pass the matching source as
// well as set state.kind.
Script mirrored(const QString &id, const QString &title, const QString &body = {},
                ScriptSource source = ScriptSource::file)
{
    return Script({.id = id,
                   .title = title,
                   .source = source,
                   .languageCode = u"en"_s,
                   .text = body,
                   .updatedAt = DateTime::currentUtc(),
                   .coverColor = 0xFF30D158});
}

/// Counts what the page asked the library screen for.
struct Asked {
    // These four count callbacks that carry no argument; the lists below hold script ids in the
    // order the callbacks came.
    int connect = 0;
    int add = 0;
    int sync = 0;
    int disconnect = 0;
    QStringList opened;
    QStringList prompted;
    QStringList unlinked;
};

/// A shown English desk window holding one external source's page; the
/// fixture plays the library screen: it keeps the search text and hands the
/// page new inputs when it changes.
class ExternalSourceViewTest : public TestFixture
{
protected:
    // Theme and language are installed on the window before show() builds the page as its child.
    // The zero margins and the width of 1180 are part of the column arithmetic in the last test,
    // so changing either changes the numbers expected there.
    ExternalSourceViewTest()
    {
        DeskThemeScope::install(window.get(), DeskColors::forWindow(false, 0xFFFF375F));
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        new QVBoxLayout(window.get());
        window->layout()->setContentsMargins(0, 0, 0, 0);
        window->resize(1180, 820);
    }

    // Call it after the fields are set, since the page takes its first inputs in its constructor.
    // The window owns the page through the Qt parent link. A failed ASSERT here leaves only this
    // helper, not the test that called it.
    void show()
    {
        view = new ExternalSourceView(inputs(), window.get());
        window->layout()->addWidget(view);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void update() { view->setInputs(inputs()); }

    // Builds a snapshot: later changes to state, scripts or query reach the page only through
    // another update(). The callbacks hold the fixture itself, so they write to the live fields.
    ExternalSourceViewInputs inputs()
    {
        ExternalSourceViewInputs made{
            .state = state,
            .scripts = scripts,
            .query = query,
            .onQuery =
                [this](const QString &typed) {
                    // The text is stored first because update() builds the new inputs from query.
                    // The page therefore gets new inputs while it is still reporting a keystroke,
                    // and the search test checks that focus survives this.
                    query = typed;
                    update();
                },
            .onOpen = [this](const Script &script) { asked.opened.append(script.id()); },
            .onPrompt = [this](const Script &script) { asked.prompted.append(script.id()); },
            .onConnectSource = [this] { ++asked.connect; },
            .onSourceAdd = [this] { ++asked.add; },
            .onSyncSource = [this] { ++asked.sync; },
            .onDisconnectSource = {},
            .onUnlinkFile = {},
        };
        // Bound as the library screen binds them: by the kind.
        if (state.kind == ExternalSourceKind::files)
            made.onUnlinkFile = [this](const Script &script) { asked.unlinked.append(script.id()); };
        else
            made.onDisconnectSource = [this] { ++asked.disconnect; };
        // By now one of onUnlinkFile and onDisconnectSource is set and the other is empty; the
        // card menu test relies on a Notion page getting no unlink callback.
        return made;
    }

    // Searches the whole tree under the page. The result is null both when no widget has the key
    // and when the widget that has it is of another type than the one asked for.
    template <typename Widget = QWidget>
    Widget *find(QStringView key) const
    {
        return view->findChild<Widget *>(key.toString());
    }
    bool shown(QStringView key) const
    {
        // A missing widget and a hidden one both count as not shown. isVisible() also needs every
        // parent to be visible, so the answer is false until the window has been shown.
        QWidget *found = find(key);
        return found && found->isVisible();
    }
    /// The texts of the labels on screen.
    QStringList shownTexts() const
    {
        QStringList texts;
        // Sees QLabel widgets only, which is why the tests read a button's caption through
        // DeskButton::label() instead.
        for (QLabel *label : view->findChildren<QLabel *>())
            if (label->isVisible() && !label->text().isEmpty())
                texts.append(label->text());
        return texts;
    }
    QStringList cardIds() const
    {
        QStringList ids;
        // A hidden grid gives an empty list even if it still holds cards, so an empty result means
        // that no card is on screen, not that the content is empty.
        if (!view->grid()->isVisible())
            return ids;
        for (const LibraryCard &card : view->grid()->content().cards)
            ids.append(card.script.id());
        return ids;
    }
    ScriptCard *card(const QString &scriptId) const
    {
        // Cards are filed under the source's rail id, a slash and the script id. The rail id comes
        // from the fixture's current state, so after changing the kind call update() before
        // looking up a card. An unknown key gives null.
        return view->grid()->cardWidgets().value(sourceRailId(state.kind) + u'/' + scriptId);
    }
    // The widget has to exist, since the result of find() goes straight to the click. Hidden or
    // resting buttons are a matter for the page, which is what the busy tests look at.
    void click(QStringView key) { QTest::mouseClick(find(key), Qt::LeftButton); }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // Tests that leave state alone run on connected linked files, the kind whose cards can be
    // removed.
    ExternalSourceState state{.kind = ExternalSourceKind::files, .connected = true};
    QList<Script> scripts;
    QString query;
    Asked asked;
    // Null until show() runs; find(), cardIds() and card() all read through it.
    ExternalSourceView *view = nullptr;
};

// One row of the connect panel table; the name goes into the failure trace, as all rows share the
// same checks.
struct ConnectCase {
    const char *name;
    ExternalSourceKind kind;
    SourceIssue issue;
    QString title;
    /// The amber line under "Connect"; none for no issue.
    std::optional<QString> issueLine;
};

TEST_F(ExternalSourceViewTest, ASourceNotConnectedShowsOnlyTheConnectPanelWithItsIssue)
{
    // The rows refer to these by index. The last one ends in a dash and a space because the failed
    // row sets no detail, so nothing follows the dash in the label.
    const QStringList everyIssue = {u"This source isn’t configured in this build."_s,
                                    u"Connection cancelled."_s, u"Couldn’t connect — "_s};
    const ConnectCase cases[] = {
        {"notion, no issue", ExternalSourceKind::notion, SourceIssue::none, u"Connect Notion"_s,
         std::nullopt},
        {"notion, not configured", ExternalSourceKind::notion, SourceIssue::notConfigured,
         u"Connect Notion"_s, everyIssue[0]},
        {"notion, cancelled", ExternalSourceKind::notion, SourceIssue::cancelled, u"Connect Notion"_s,
         everyIssue[1]},
        {"notion, failed: no detail", ExternalSourceKind::notion, SourceIssue::failed, u"Connect Notion"_s,
         everyIssue[2]},
        {"google docs, cancelled", ExternalSourceKind::gdocs, SourceIssue::cancelled,
         u"Connect Google Docs"_s, everyIssue[1]},
    };
    // A script is present on purpose: with an empty list the hidden grid would prove nothing about
    // the panel taking the place of the cards.
    scripts = {mirrored(u"notion_1"_s, u"Keynote"_s, {}, ScriptSource::notion)};
    state = {.kind = ExternalSourceKind::notion, .connected = false};
    show();
    // All rows run on the same page widget, so the step from the fourth row to the fifth also
    // checks that the object name and title follow a change from Notion to Google Docs.
    for (const ConnectCase &row : cases) {
        SCOPED_TRACE(row.name);
        // The whole state is replaced, not patched, so an issue from the row before can't linger
        // in the next one.
        state = {.kind = row.kind, .connected = false, .issue = row.issue};
        update();
        EXPECT_EQ(view->objectName(), library_keys::externalPage(enumName(row.kind)));
        EXPECT_TRUE(shown(library_keys::externalConnect));
        for (QStringView absent :
             {library_keys::search, library_keys::externalAdd, library_keys::externalSync,
              library_keys::externalDisconnect, library_keys::externalNote})
            EXPECT_FALSE(shown(absent)) << absent.toString().toStdString();
        EXPECT_FALSE(view->grid()->isVisible()) << "no cards under the panel";
        const QStringList texts = shownTexts();
        EXPECT_TRUE(texts.contains(row.title));
        // An empty optional equals no string, so the row without an issue expects all three lines
        // to be absent. The cancelled row expects the second line present and the other two
        // absent, which also catches two issues shown at once.
        for (const QString &issue : everyIssue)
            EXPECT_EQ(texts.contains(issue), row.issueLine == issue) << issue.toStdString();
    }
}

TEST_F(ExternalSourceViewTest, ConnectDoesNothingWhileTheSourceIsBusy)
{
    state = {.kind = ExternalSourceKind::notion, .connected = false, .busy = true};
    show();
    ASSERT_TRUE(shown(library_keys::externalConnect)) << "it stays shown";
    click(library_keys::externalConnect);
    EXPECT_EQ(asked.connect, 0);
    // The count going to 1 and not 2 shows that the click made while busy was dropped, not kept
    // for later.
    state.busy = false;
    update();
    click(library_keys::externalConnect);
    EXPECT_EQ(asked.connect, 1);
}

TEST_F(ExternalSourceViewTest, LinkedFilesNeverOfferToConnectNorToDisconnect)
{
    // Both reasons for a connect panel are set here, not connected and a failed issue, and the
    // files kind still shows its toolbar and cards.
    state = {.kind = ExternalSourceKind::files, .connected = false, .issue = SourceIssue::failed};
    scripts = {mirrored(u"file_1"_s, u"Keynote"_s)};
    show();
    EXPECT_FALSE(shown(library_keys::externalConnect));
    EXPECT_TRUE(shown(library_keys::search));
    EXPECT_TRUE(shown(library_keys::externalAdd));
    EXPECT_EQ(find<DeskButton>(library_keys::externalAdd)->label(), u"Link a file"_s);
    EXPECT_FALSE(shown(library_keys::externalDisconnect));
    EXPECT_EQ(cardIds(), QStringList{u"file_1"_s});
}

TEST_F(ExternalSourceViewTest, TheToolbarsButtonsAskTheScreenAndAddAndSyncRestWhileBusy)
{
    state = {.kind = ExternalSourceKind::notion, .connected = true, .account = u"Studio"_s};
    scripts = {mirrored(u"notion_1"_s, u"Keynote"_s, {}, ScriptSource::notion)};
    show();
    EXPECT_FALSE(shown(library_keys::externalConnect));
    EXPECT_EQ(find<DeskButton>(library_keys::externalAdd)->label(), u"Add pages"_s);
    click(library_keys::externalAdd);
    click(library_keys::externalSync);
    click(library_keys::externalDisconnect);
    EXPECT_EQ(asked.add, 1);
    EXPECT_EQ(asked.sync, 1);
    EXPECT_EQ(asked.disconnect, 1);

    // Only the busy flag changes, so any difference in how the buttons act comes from it.
    state.busy = true;
    update();
    for (QStringView key : {library_keys::externalAdd, library_keys::externalSync})
        EXPECT_TRUE(shown(key)) << "shown, not taken away";
    click(library_keys::externalAdd);
    click(library_keys::externalSync);
    // The counts stand at 1 from the clicks made before the source became busy; a button that
    // still acted would make them 2.
    EXPECT_EQ(asked.add, 1);
    EXPECT_EQ(asked.sync, 1);
    // A sync that hangs can still be ended by disconnecting.
    click(library_keys::externalDisconnect);
    EXPECT_EQ(asked.disconnect, 2);
}

TEST_F(ExternalSourceViewTest, TheEmptyNotesAddActsEvenWhileBusy)
{
    state = {.kind = ExternalSourceKind::files, .connected = true, .busy = true};
    show();
    ASSERT_TRUE(shown(library_keys::externalNote));
    EXPECT_TRUE(shownTexts().contains(u"No linked files yet"_s));
    // Both add buttons are captioned "Link a file" for this kind, so only their keys tell the
    // note's button from the toolbar's.
    EXPECT_EQ(find<DeskButton>(library_keys::externalEmptyAdd)->label(), u"Link a file"_s);
    click(library_keys::externalEmptyAdd);
    EXPECT_EQ(asked.add, 1);
    // The same action is refused here because this is the toolbar's button, while the note's
    // button has just gone through in the same busy state.
    click(library_keys::externalAdd);
    EXPECT_EQ(asked.add, 1) << "the toolbar's rests";
}

TEST_F(ExternalSourceViewTest, ASearchWithSpacesFiltersByTheWordAndTheNoMatchNoteQuotesItTrimmed)
{
    state = {.kind = ExternalSourceKind::gdocs, .connected = true};
    // Each script has its part: the first matches by title, the second only by its text and in
    // other letter case, and the third not at all.
    scripts = {mirrored(u"gdoc_a"_s, u"Keynote"_s, u"Good morning."_s, ScriptSource::googleDocs),
               mirrored(u"gdoc_b"_s, u"Toast"_s, u"To the KEYNOTE team."_s, ScriptSource::googleDocs),
               mirrored(u"gdoc_c"_s, u"Sermon"_s, u"Brothers and sisters."_s, ScriptSource::googleDocs)};
    show();
    DeskField *field = view->searchField();
    EXPECT_EQ(field->objectName(), library_keys::search);
    // The shortcut goes to the window, not to the field, so it has to find its way to the search
    // field by itself.
    QTest::keyClick(window.get(), Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return field->hasEditorFocus(); }));
    QTest::keyClicks(field->editor(), u"  keyNote "_s);
    // The fixture receives the text as typed, with its spaces. Trimming belongs to the matching
    // and to the note, so the field isn't rewritten under the user's hands.
    EXPECT_EQ(query, u"  keyNote "_s);
    EXPECT_EQ(cardIds(), (QStringList{u"gdoc_a"_s, u"gdoc_b"_s})) << "a title, and a text in capitals";
    EXPECT_TRUE(field->hasEditorFocus()) << "typing keeps the field";

    // With everything selected, the first key typed replaces the old query instead of adding to
    // it.
    field->editor()->selectAll();
    QTest::keyClicks(field->editor(), u" zebra  "_s);
    EXPECT_TRUE(cardIds().isEmpty());
    ASSERT_TRUE(shown(library_keys::externalNote));
    EXPECT_TRUE(shownTexts().contains(u"Nothing found for “zebra”"_s));
    EXPECT_FALSE(shown(library_keys::externalEmptyAdd));
}

TEST_F(ExternalSourceViewTest, ASearchInASourceWithoutScriptsShowsTheNoMatchNoteNotTheEmptyOne)
{
    state = {.kind = ExternalSourceKind::notion, .connected = true};
    // Set before show(), so the page starts with a query it never saw being typed.
    query = u"brief"_s;
    show();
    ASSERT_TRUE(shown(library_keys::externalNote));
    const QStringList texts = shownTexts();
    EXPECT_TRUE(texts.contains(u"Nothing found for “brief”"_s));
    EXPECT_FALSE(texts.contains(u"No Notion pages yet"_s));
    EXPECT_FALSE(shown(library_keys::externalEmptyAdd));

    // Three spaces trim down to nothing, so the page has to treat this as no search and return to
    // the note with the add button.
    query = u"   "_s;
    update();
    EXPECT_TRUE(shownTexts().contains(u"No Notion pages yet"_s)) << "spaces alone search nothing";
    EXPECT_TRUE(shown(library_keys::externalEmptyAdd));
}

TEST_F(ExternalSourceViewTest, ALinkedFilesCardMenuRemovesItsFileFromTheLibrary)
{
    scripts = {mirrored(u"file_1"_s, u"Keynote"_s), mirrored(u"file_2"_s, u"Toast"_s)};
    show();
    ScriptCard *second = card(u"file_2"_s);
    ASSERT_TRUE(second);
    // The enter event is sent by hand because the card shows its menu button on hover and no real
    // pointer is over it. The three points are the local, window and global positions.
    QEnterEvent enter(QPointF(40, 60), QPointF(40, 60), second->mapToGlobal(QPointF(40, 60)));
    QCoreApplication::sendEvent(second, &enter);
    ASSERT_TRUE(second->menuButton()->isVisible());
    // menuButton() is cast to reach openMenu(), so the cast holds only while the button is a
    // CardMenuButton. The QPointer turns null if the menu is destroyed.
    QPointer<DeskMenu> menu = static_cast<CardMenuButton *>(second->menuButton())->openMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->rows().size(), 1);
    EXPECT_EQ(menu->rows().first()->action().label, u"Remove from library"_s);
    EXPECT_EQ(menu->rows().first()->action().icon, u"trash"_s);
    QTest::mouseClick(menu->rows().first(), Qt::LeftButton);
    // The second card is used so that a callback bound to the first card, or to all of them, would
    // show up in the ids.
    EXPECT_EQ(asked.unlinked, QStringList{u"file_2"_s});

    // The same page turns from linked files to Notion. inputs() then leaves onUnlinkFile empty,
    // and the card loses its only menu entry.
    state = {.kind = ExternalSourceKind::notion, .connected = true};
    scripts = {mirrored(u"notion_1"_s, u"Keynote"_s, {}, ScriptSource::notion)};
    update();
    ScriptCard *page = card(u"notion_1"_s);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->options().actions.isEmpty()) << "a Notion card has no menu";
}

TEST_F(ExternalSourceViewTest, ACardOpensOnAClickPromptsFromItsButtonAndCannotBeDragged)
{
    scripts = {mirrored(u"file_1"_s, u"Keynote"_s), mirrored(u"file_2"_s, u"Toast"_s)};
    show();
    // 1180 less 40 on each side.
    EXPECT_EQ(view->grid()->columns().count, 3);
    // The 1100 pixels left hold three cards of 356, which is 1068, and the remaining 32 are two
    // gaps of 16.
    EXPECT_DOUBLE_EQ(view->grid()->columns().cardWidth, 356);
    ScriptCard *keynote = card(u"file_1"_s);
    ASSERT_TRUE(keynote);
    // The point lies on the card's body; the list of prompted ids checked below would hold an
    // extra entry if this click had prompted too.
    QTest::mouseClick(keynote, Qt::LeftButton, {}, QPoint(40, 60));
    EXPECT_EQ(asked.opened, QStringList{u"file_1"_s});
    ASSERT_TRUE(keynote->promptButton());
    QTest::mouseClick(keynote->promptButton(), Qt::LeftButton);
    EXPECT_EQ(asked.prompted, QStringList{u"file_1"_s});
    // A null payload means the card has nothing to hand to a drag.
    EXPECT_EQ(keynote->dragPayload(), nullptr);
}

} // namespace
