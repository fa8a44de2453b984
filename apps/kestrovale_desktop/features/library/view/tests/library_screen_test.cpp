/*
 * Runs the library screen in a real window and checks what a user would see after typing,
 * clicking, dragging and dropping. The fixture stands in for the shell: params() packs its current
 * scripts, query and callbacks, and the screen shows a change to them only once setParams() is
 * given a fresh pack. Drops run through the arranger into stores kept in a temporary folder, and
 * tests read those same stores back. Many results arrive after the event call returns, so tests
 * poll with waitUntil. Later tests cover the import messages, the dropped file names and the
 * chooser without the fixture.
 */
#include "kestrovale/library_view/file_import_message.h"
#include "kestrovale/library_view/library_drop_zone.h"
#include "kestrovale/library_view/library_view.h"
#include "kestrovale/library_view/new_text_chooser.h"
#include "kestrovale/library_view/script_card.h"
#include "kestrovale/library_view/script_drag_mime.h"
#include "kestrovale/library_view/sourced_library.h"

#include "card_grid.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/kbd.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/library_view/keys.h"

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Builds a local English script with only the parts a test cares about. The id doubles as the key
// for card lookups and for the "library-card-" object names, so it must be unique within a test.
Script text(const QString &id, const QString &title, const QString &body = {}, bool pinned = false)
{
    return Script({.id = id,
                   .title = title,
                   .source = ScriptSource::local,
                   .languageCode = u"en"_s,
                   .text = body,
                   .updatedAt = DateTime::currentUtc(),
                   .coverColor = 0xFF0A84FF,
                   .pinned = pinned});
}

/// A shown English desk window holding the library screen over stores on
/// disk, the shell's part played by the fixture: it keeps the query and
/// rebuilds the screen as the shell would.
class LibraryScreenTest : public TestFixture
{
protected:
    // Theme and language go onto the window before any child is made, so widgets built under it
    // find both. The zero margins let the screen fill the whole 1180 by 820, which the bounds on
    // the number of card widgets rely on.
    LibraryScreenTest()
    {
        DeskThemeScope::install(window.get(), DeskColors::forWindow(false, 0xFFFF375F));
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        new QVBoxLayout(window.get());
        window->layout()->setContentsMargins(0, 0, 0, 0);
        window->resize(1180, 820);
    }

    // Saves the scripts to the repository before the screen is built, because a drop onto a card
    // later changes the stored script and not just the list on display. The member list must be
    // set before params() reads it. Call this once per test, as each call adds another screen to
    // the layout.
    void show(QList<Script> given)
    {
        for (const Script &script : given)
            EXPECT_TRUE(resultOf(repository->saveScript(script)));
        scripts = std::move(given);
        screen = new SourcedLibrary(params(), window.get());
        window->layout()->addWidget(screen);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        settle();
    }
    // Reads the members at the moment of the call. Changing scripts, query or showInStrip
    // afterwards does nothing on screen until setParams(params()) runs again.
    SourcedLibraryParams params()
    {
        return SourcedLibraryParams{
            .sources = {},
            .scripts = scripts,
            .query = query,
            .onQuery =
                [this](const QString &typed) {
                    // The query must be stored before params() is called on the next line, or the
                    // screen would be handed the text from before the keystroke.
                    query = typed;
                    screen->setParams(params());
                },
            .onOpen = [this](const Script &script,
                             const std::optional<QString> &) { opened.append(script.id()); },
            .onPrompt = [this](const Script &script) { prompted.append(script.id()); },
            .arranger = arranger,
            .onOverlay = showInStrip,
        };
    }
    // Runs the event loop briefly so that posted layout and show events are handled before a test
    // measures or clicks.
    void settle() { QTest::qWait(1); }
    LibraryView *view() const { return screen->view(); }
    // Gives the ids in the order the view lists them, so one comparison checks both the filter and
    // the arrangement.
    QStringList shownIds() const
    {
        QStringList ids;
        for (const LibraryCard &card : view()->visibleCards())
            ids.append(card.script.id());
        return ids;
    }
    // A card far from the visible area may have no widget, so callers check the pointer before
    // use.
    ScriptCard *card(const QString &id) const { return view()->cardWidget(id); }

    /// Drags the card of `from` over the card of `to` at `share` of its
    /// width and drops it there.
    void dragAndDrop(const QString &from, const QString &to, double share)
    {
        ScriptCard *source = card(from);
        ScriptCard *target = card(to);
        // A failed ASSERT leaves only this helper, not the test that called it; shownWhileOver
        // then keeps its earlier value.
        ASSERT_TRUE(source && target);
        std::unique_ptr<ScriptDragMime> payload = source->dragPayload();
        ASSERT_TRUE(payload);
        // The share picks the drop zone. On a card 200 wide, 0.1 lands at x = 20 and 0.9 at x =
        // 180, at mid height both times. The tests expect 0.1 to mean before, 0.5 onto and 0.9
        // after.
        const QPointF at(target->width() * share, target->height() / 2.0);
        // The events are sent by hand, so no system drag loop starts. Enter has to come first,
        // since Qt passes the move and the drop to the widget that accepted it. The events only
        // point at the payload, which therefore lives until the drop is handled.
        QDragEnterEvent enter(at.toPoint(), Qt::MoveAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::MoveAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        // Read between the move and the drop, while the card is still being hovered.
        shownWhileOver = target->shownZone();
        QDropEvent drop(at, Qt::MoveAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
    }
    const LibraryLayout &layout() const { return layoutStore->layout(); }

    // Members are built in this order and destroyed in reverse. The folder must precede the
    // repository and the preferences that take paths from it, and the arranger must follow the
    // three stores it is given. The window goes last, taking its child widgets with it.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QTemporaryDir folder;
    std::shared_ptr<FileScriptRepository> repository = std::make_shared<FileScriptRepository>(
        folder.filePath(u"scripts"_s), FileScriptRepositorySettings{.seedDemoContent = false});
    // Collections and layout share this one store, backed by a file in the temporary folder. Each
    // test gets its own fixture, so no saved order or collection carries over.
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)})};
    std::shared_ptr<CollectionStore> collections = std::make_shared<CollectionStore>(preferences);
    std::shared_ptr<LibraryLayoutStore> layoutStore = std::make_shared<LibraryLayoutStore>(preferences);
    std::shared_ptr<DeskArranger> arranger = std::make_shared<DeskArranger>(repository, collections,
                                                                            layoutStore);
    QList<Script> scripts;
    QString query;
    // Owned by the window through its parent; null until show() has run.
    SourcedLibrary *screen = nullptr;
    // Starts empty, which the screen takes as the overlay strip not being offered.
    std::function<void(const Script &)> showInStrip;
    QStringList opened;
    QStringList prompted;
    std::optional<CardDropZone> shownWhileOver;
};

// Search covers title and body and ignores case: "keyn" finds "Keynote" in the title of a and
// "KEYNOTE" in the body of b, while c has neither.
TEST_F(LibraryScreenTest, TypingFiltersTheCardsAndCtrlKFindsTheField)
{
    show({text(u"a"_s, u"Keynote"_s, u"Good morning."_s), text(u"b"_s, u"Toast"_s, u"To the KEYNOTE team."_s),
          text(u"c"_s, u"Sermon"_s, u"Brothers and sisters."_s)});
    EXPECT_EQ(shownIds(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    DeskField *field = view()->searchField();
    EXPECT_EQ(field->objectName(), library_keys::search);
    // The key cap has no meta object of its own.
    Kbd *cap = nullptr;
    for (QWidget *child : field->findChildren<QWidget *>())
        if (auto *found = dynamic_cast<Kbd *>(child))
            cap = found;
    ASSERT_TRUE(cap);
    EXPECT_EQ(cap->shownText(), u"Ctrl+K"_s);

    QTest::keyClick(window.get(), Qt::Key_K, Qt::ControlModifier);
    // Focus can arrive after the key event returns, so it is awaited before typing.
    ASSERT_TRUE(waitUntil([&] { return field->hasEditorFocus(); }));
    // Each keystroke travels through onQuery into the fixture and back through setParams(). The
    // same field pointer is used throughout, so the screen has to update in place and keep its
    // editor while the user types.
    QTest::keyClicks(field->editor(), u"keyn"_s);
    EXPECT_EQ(query, u"keyn"_s);
    EXPECT_EQ(shownIds(), (QStringList{u"a"_s, u"b"_s}));
    QTest::keyClicks(field->editor(), u"ote"_s);
    EXPECT_EQ(shownIds(), (QStringList{u"a"_s, u"b"_s})) << "a title, and a text in capitals";
    // With everything selected, the next typed word replaces "keynote" instead of extending it.
    // The "zz" further down is then appended, giving "MORNINGzz", which matches nothing.
    field->editor()->selectAll();
    QTest::keyClicks(field->editor(), u"MORNING"_s);
    EXPECT_EQ(shownIds(), QStringList{u"a"_s});
    QTest::keyClicks(field->editor(), u"zz"_s);
    EXPECT_TRUE(shownIds().isEmpty());
    QWidget *empty = view()->findChild<QWidget *>(library_keys::searchEmpty.toString());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isVisible());
}

TEST_F(LibraryScreenTest, TheNewCardStaysFirstWhenTheTextsChange)
{
    show({text(u"a"_s, u"Keynote"_s)});
    ASSERT_TRUE(view()->grid()->newCardWidget());
    scripts.append(text(u"b"_s, u"Toast"_s));
    screen->setParams(params());
    QTest::qWait(1);
    // The widget is fetched again because an update may have replaced the one seen before.
    QWidget *newCard = view()->grid()->newCardWidget();
    ASSERT_TRUE(newCard);
    EXPECT_TRUE(newCard->isVisible());
    EXPECT_EQ(newCard->geometry().topLeft(), QPoint(0, 0));
}

TEST_F(LibraryScreenTest, PinnedOnlyWithNonePinnedShowsTheEmptySourceNotTheSearchEmpty)
{
    show({text(u"a"_s, u"Keynote"_s)});
    // The only script is unpinned and the query is empty, so the list is emptied by the filter and
    // not by a search. Both empty-state widgets exist at once and differ only in visibility, which
    // is why the hidden one can be looked up too.
    view()->setPinnedOnly(true);
    EXPECT_TRUE(view()->findChild<QWidget *>(library_keys::emptySource.toString())->isVisible());
    EXPECT_FALSE(view()->findChild<QWidget *>(library_keys::searchEmpty.toString())->isVisible());
}

TEST_F(LibraryScreenTest, ACardOpensPromptsAndCarriesItsTextWhenDragged)
{
    show({text(u"a"_s, u"Keynote"_s), text(u"b"_s, u"Toast"_s)});
    ScriptCard *keynote = card(u"a"_s);
    ASSERT_TRUE(keynote);
    EXPECT_EQ(keynote->objectName(), u"library-card-a"_s);
    QTest::mouseClick(keynote, Qt::LeftButton, {}, QPoint(40, 60));
    EXPECT_EQ(opened, QStringList{u"a"_s});
    ASSERT_TRUE(keynote->promptButton());
    QTest::mouseClick(keynote->promptButton(), Qt::LeftButton);
    EXPECT_EQ(prompted, QStringList{u"a"_s});

    // Builds the payload without starting a drag and hands it to the caller. Reading it back
    // through of() follows the path a receiving widget would take from plain mime data.
    std::unique_ptr<ScriptDragMime> payload = keynote->dragPayload();
    ASSERT_TRUE(payload);
    const std::optional<ScriptDragData> carried = ScriptDragMime::of(payload.get());
    ASSERT_TRUE(carried);
    EXPECT_EQ(carried->script.id(), u"a"_s);
    EXPECT_EQ(carried->sourceId, u"this-mac"_s);
    EXPECT_TRUE(payload->hasFormat(ScriptDragMime::format.toString()));
    EXPECT_FALSE(payload->hasText()) << "nothing another program could take";
}

TEST_F(LibraryScreenTest, AThisComputerCardsMenuShowsItsTextInTheOverlayStripWhenOffered)
{
    show({text(u"a"_s, u"Keynote"_s)});
    ASSERT_FALSE(view()->visibleCards().isEmpty());
    // A copy, so it stays usable after setParams() refreshes the screen's cards.
    const LibraryCard shown = view()->visibleCards().first();
    // Asks for the actions anew on every call, so the same counter works before and after the
    // strip is offered. It matches on the icon because the label depends on the language.
    const auto overlayEntries = [&] {
        int count = 0;
        for (const CardAction &action : screen->cardActions(shown))
            count += action.icon == u"layers" ? 1 : 0;
        return count;
    };
    EXPECT_EQ(overlayEntries(), 0); // not offered: no entry

    QStringList shownInStrip;
    // Must be assigned before params() runs on the next line, as the callback is copied into the
    // pack there.
    showInStrip = [&shownInStrip](const Script &script) { shownInStrip.append(script.id()); };
    screen->setParams(params());
    const QList<CardAction> actions = screen->cardActions(shown);
    ASSERT_EQ(overlayEntries(), 1);
    for (const CardAction &action : actions)
        if (action.icon == u"layers") {
            EXPECT_EQ(action.label, u"Overlay"_s);
            action.onSelected();
        }
    EXPECT_EQ(shownInStrip, QStringList{u"a"_s});
}

// The first drop puts c before a, turning a, b, c into c, a, b. The second takes c out, leaving a,
// b, and puts it back after b, which gives a, b, c again.
TEST_F(LibraryScreenTest, DropsBeforeAndAfterReorderTheDesk)
{
    show({text(u"a"_s, u"Keynote"_s), text(u"b"_s, u"Toast"_s), text(u"c"_s, u"Sermon"_s)});
    dragAndDrop(u"c"_s, u"a"_s, 0.1);
    EXPECT_EQ(shownWhileOver, CardDropZone::before);
    // The lookup yields null until an order has been stored, so this wait also guards the
    // dereference below.
    ASSERT_TRUE(waitUntil([&] { return layout().orders().find(QString()) != nullptr; }));
    EXPECT_EQ(*layout().orders().find(QString()), (QStringList{u"c"_s, u"a"_s, u"b"_s}));
    ASSERT_TRUE(waitUntil([&] {
        return shownIds() == QStringList{u"c"_s, u"a"_s, u"b"_s};
    })) << "the page follows the stored order";

    dragAndDrop(u"c"_s, u"b"_s, 0.9);
    EXPECT_EQ(shownWhileOver, CardDropZone::after);
    ASSERT_TRUE(waitUntil([&] { return shownIds() == QStringList{u"a"_s, u"b"_s, u"c"_s}; }));
}

// The collection's name joins the two titles with the target first: b is dragged onto a, hence
// "Keynote, Toast".
TEST_F(LibraryScreenTest, ADropOntoACardGroupsTheTwoInACollection)
{
    show({text(u"a"_s, u"Keynote"_s), text(u"b"_s, u"Toast"_s)});
    dragAndDrop(u"b"_s, u"a"_s, 0.5);
    EXPECT_EQ(shownWhileOver, CardDropZone::onto);
    ASSERT_TRUE(waitUntil([&] { return collections->collections().size() == 1; }));
    EXPECT_EQ(collections->collections().first().name, u"Keynote, Toast"_s);
    const QString id = collections->collections().first().id;
    // Polled separately, since the collection can be visible before the script's own record has
    // been rewritten with its id.
    ASSERT_TRUE(waitUntil([&] {
        const auto stored = resultOf(repository->getScript(u"b"_s));
        return stored.ok() && stored.value() && stored.value()->collectionIds().contains(id);
    }));
}

TEST_F(LibraryScreenTest, ACardDraggedOverItselfShowsNoZone)
{
    show({text(u"a"_s, u"Keynote"_s), text(u"b"_s, u"Toast"_s)});
    dragAndDrop(u"a"_s, u"a"_s, 0.5);
    EXPECT_EQ(shownWhileOver, std::nullopt);
    // Nothing signals that no grouping took place, so the test gives a late one a short time to
    // appear before checking.
    QTest::qWait(20);
    EXPECT_TRUE(collections->collections().isEmpty());
}

TEST_F(LibraryScreenTest, OnlyCardsNearTheScreenAreMade)
{
    QList<Script> many;
    for (int i = 0; i < 600; ++i)
        many.append(text(QString::number(i), u"Text "_s + QString::number(i)));
    show(many);
    EXPECT_EQ(view()->visibleCards().size(), 600);
    // All 600 entries are listed as data, but widgets are made just for those near the viewport.
    // The bounds are loose so that small changes in card size don't matter.
    const qsizetype made = view()->grid()->cardWidgets().size();
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 60);
    // Takes a zero-based position, so 599 is the last card; its widget is made on demand. The
    // count afterwards shows that jumping to the end doesn't build everything in between.
    ScriptCard *last = view()->revealCard(599);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->objectName(), u"library-card-599"_s);
    EXPECT_LT(view()->grid()->cardWidgets().size(), 80);
}

TEST_F(LibraryScreenTest, AFileDroppedOnTheDropZoneIsImported)
{
    QList<FileImportOutcome> outcomes;
    auto *zone = new LibraryDropZone(
        new QWidget,
        [&](QList<ImportFile> files) {
            // The coroutine lambda captures nothing, because captures would live in a temporary
            // that is gone once the call returns. Values are passed as parameters and kept in the
            // coroutine frame. The outcome list is passed by reference, so the test must wait for
            // it to fill before returning.
            detach([](QList<ImportFile> given, std::shared_ptr<ScriptRepository> into,
                      QList<FileImportOutcome> &out) -> QCoro::Task<void> {
                const auto importing = importScriptFiles(u"en"_s, std::move(given), std::move(into));
                out = co_await importing;
            }(std::move(files), repository, outcomes));
        },
        window.get());
    window->layout()->addWidget(zone);
    window->show();
    const QString path = folder.filePath(u"Talk notes.md"_s);
    {
        // The inner block closes the file, so its bytes are on disk before the import opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# Welcome\n\nThanks for coming.");
    }
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(zone, &enter);
    EXPECT_TRUE(zone->isDraggedOver());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(zone, &drop);
    EXPECT_FALSE(zone->isDraggedOver());
    ASSERT_TRUE(waitUntil([&] { return !outcomes.isEmpty(); }));
    EXPECT_EQ(outcomes.first().result, FileImportResult::ok);
    EXPECT_EQ(outcomes.first().fileName, u"Talk notes.md"_s);
    // The title comes from the file name without its extension, "Talk notes", and not from the
    // "Welcome" heading inside the text.
    const auto stored = resultOf(repository->getScript(outcomes.first().scriptId));
    ASSERT_TRUE(stored.ok() && stored.value());
    EXPECT_EQ(stored.value()->title(), u"Talk notes"_s);
}

TEST_F(LibraryScreenTest, TheChooserOffersWhatIsSetUpAndAnswersTheRowClicked)
{
    show({});
    // The outer optional tells whether the chooser has finished; the inner one is its answer,
    // which can be no choice at all.
    std::optional<std::optional<NewTextChoice>> answer;
    // The task starts running at the call, so the overlay already exists when the search below
    // begins. As with the import, its state is passed in as parameters and not captured.
    auto asking = [](QWidget *over, std::optional<std::optional<NewTextChoice>> &into) -> QCoro::Task<void> {
        const auto choosing = showNewTextChooser(over, false, false);
        into = co_await choosing;
    }(window.get(), answer);
    // The modal layer has no meta object of its own.
    DeskModalOverlay *overlay = nullptr;
    for (QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (auto *found = dynamic_cast<DeskModalOverlay *>(child))
            overlay = found;
    ASSERT_TRUE(overlay);
    // Jumps to the end of the opening animation instead of waiting, so the rows are measured and
    // clicked in their final state.
    overlay->transition()->finish();
    EXPECT_TRUE(overlay->findChild<QWidget *>(u"new-text-blank"_s));
    // Passing false twice leaves out the dictate and write rows; the others don't depend on those
    // flags.
    EXPECT_FALSE(overlay->findChild<QWidget *>(u"new-text-dictate"_s));
    EXPECT_FALSE(overlay->findChild<QWidget *>(u"new-text-write"_s));
    EXPECT_TRUE(overlay->findChild<QWidget *>(u"new-text-link"_s));
    QWidget *import = overlay->findChild<QWidget *>(u"new-text-import"_s);
    ASSERT_TRUE(import);
    EXPECT_EQ(import->height(), 56);
    QTest::mouseClick(import, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, NewTextChoice::import);
}

} // namespace

namespace {

TEST(FileImportNotice, NamesEachFileThatDidNotImportWhenSeveralCame)
{
    // Held in a local for the whole test, since texts is only a reference into it.
    const auto catalog = std::move(l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"en"))).value();
    const l10n::AppLocalizations &texts = *catalog;
    EXPECT_EQ(fileImportMessage(texts, FileImportResult::ok), std::nullopt);
    EXPECT_EQ(fileImportMessage(texts, FileImportResult::unsupported), u"That file type isn’t supported."_s);
    EXPECT_EQ(fileImportMessage(texts, FileImportResult::tooLarge),
              u"That file is too large to import (over 50 MB)."_s);
    EXPECT_EQ(fileImportMessage(texts, FileImportResult::empty), u"Couldn’t read any text from that file."_s);
    EXPECT_EQ(fileImportMessage(texts, FileImportResult::failed),
              u"Couldn’t read any text from that file."_s);

    // With several files, each one that did not import is listed with its name in front and the
    // successes stay silent. A single file gets the bare message, and when nothing went wrong
    // there is no notice.
    const QList<FileImportOutcome> three = {{FileImportResult::ok, u"one.txt"_s, u"s1"_s},
                                            {FileImportResult::unsupported, u"two.odt"_s, {}},
                                            {FileImportResult::ok, u"three.md"_s, u"s3"_s}};
    EXPECT_EQ(fileImportNotice(texts, three), u"two.odt: That file type isn’t supported."_s);
    EXPECT_EQ(fileImportNotice(texts, {{FileImportResult::empty, u"blank.txt"_s, {}}}),
              u"Couldn’t read any text from that file."_s);
    EXPECT_EQ(fileImportNotice(texts, {{FileImportResult::ok, u"a.txt"_s, u"s"_s}}), std::nullopt);
}

TEST(LibraryDropZoneFiles, TakeTheirNamesFromThePath)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(u"/home/ana/Talks/Opening night.docx"_s),
                  QUrl(u"https://example.com/a.txt"_s), QUrl::fromLocalFile(u"/tmp/back\\slash.md"_s)});
    // Three URLs give two files in their original order, as the web address is skipped. The name
    // is what follows the last slash, so a backslash stays inside it.
    const QList<ImportFile> files = LibraryDropZone::droppedFiles(&mime);
    ASSERT_EQ(files.size(), 2) << "only local files";
    EXPECT_EQ(files.at(0).name, u"Opening night.docx"_s);
    EXPECT_EQ(files.at(0).path, u"/home/ana/Talks/Opening night.docx"_s);
    EXPECT_EQ(files.at(1).name, u"back\\slash.md"_s) << "a backslash is part of a name here";
}

} // namespace

namespace {

// The program's window is the host's; the desk palette and the catalog sit
// on the app's root inside it. A modal over a screen there used to lie on the
// bare window and stop the program at its first paint.
TEST(NewTextChooserInTheApp, OpensOverTheRootThatCarriesThePalette)
{
    QWidget window;
    auto *root = new QWidget(&window);
    // Installed on the root and deliberately not on the window, so a modal that attached itself to
    // the window would find no palette or language.
    DeskThemeScope::install(root, DeskColors::forWindow(true, 0xFFFF375F));
    l10n::LocalizationScope::install(root, l10n::DeskLocale::parse(u"en"));
    auto *screen = new QWidget(root);
    window.resize(900, 700);
    // The window has no layout, so the root must be sized by hand.
    root->resize(900, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::optional<std::optional<NewTextChoice>> answer;
    auto asking = [](QWidget *over, std::optional<std::optional<NewTextChoice>> &into) -> QCoro::Task<void> {
        const auto choosing = showNewTextChooser(over, true, true);
        into = co_await choosing;
    }(screen, answer);
    // The host search starts at the screen and has to stop at the root, below the top-level
    // window.
    EXPECT_EQ(deskModalHost(screen), root);
    QWidget *blank = root->findChild<QWidget *>(u"new-text-blank"_s);
    ASSERT_TRUE(blank);
    EXPECT_TRUE(root->findChild<QWidget *>(u"new-text-write"_s));
    EXPECT_TRUE(root->findChild<QWidget *>(u"new-text-dictate"_s));
    // Paints at once, so a row that can't reach its palette shows up here and not at some later
    // turn of the event loop.
    blank->repaint();
    QTest::mouseClick(blank, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, NewTextChoice::blank);
}

} // namespace
