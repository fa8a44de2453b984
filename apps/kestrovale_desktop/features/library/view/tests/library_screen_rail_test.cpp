/*
 * Works the library screen through its rail: choosing rows, dropping texts on them, using their
 * menus and opening external sources. The fixture holds what a shell would hold, and every change
 * goes back into the screen through setParams(params()). Texts live in two places, the repository
 * that the arranger works on and the scripts list that the screen is given, and group() brings the
 * second in line with the first. Changes in the stores reach the rail through the event loop, so
 * the tests wait for them.
 */
#include "kestrovale/devices/rename_device_dialog.h"
#include "kestrovale/library_view/delete_collection_dialog.h"
#include "kestrovale/library_view/external_source_view.h"
#include "kestrovale/library_view/keys.h"
#include "kestrovale/library_view/library_view.h"
#include "kestrovale/library_view/script_drag_mime.h"
#include "kestrovale/library_view/sourced_library.h"
#include "kestrovale/library_view/sources_rail.h"

#include "kestrovale/connectivity/testing/fake_library_hub.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// A local text, the kind that counts as belonging to this computer. All of them share one body, so
// tests tell them apart by id and title.
Script text(const QString &id, const QString &title)
{
    return Script({.id = id,
                   .title = title,
                   .source = ScriptSource::local,
                   .languageCode = u"en"_s,
                   .text = u"Good evening."_s,
                   .updatedAt = DateTime::currentUtc(),
                   .coverColor = 0xFF0A84FF});
}

/// A linked phone that is online with its library here.
MountedSource phone(const QString &id, QList<Script> scripts)
{
    // The phone is not capable of media, as only texts are moved in these tests. Its online,
    // paired and answered flags are all set, so its row can take a drop.
    return {.deviceId = id,
            .name = u"Phone "_s + id,
            .kind = DeviceKind::phone,
            .online = true,
            .scripts = std::move(scripts),
            .libraryAnswered = true,
            .paired = true,
            .caps = {DeviceCapability::control},
            .tier = DeviceTier::linked,
            .mediaCapable = false};
}

/// A shown English desk window holding the library screen with its rail,
/// over stores on disk and a hub whose devices the test sets; the fixture
/// plays the shell: it keeps the query and the external sources and
/// rebuilds the screen as the shell would.
class LibraryScreenRailTest : public TestFixture
{
protected:
    LibraryScreenRailTest()
    {
        DeskThemeScope::install(window.get(), DeskColors::forWindow(false, 0xFFFF375F));
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        new QVBoxLayout(window.get());
        window->layout()->setContentsMargins(0, 0, 0, 0);
        window->resize(1280, 820);
    }

    // Saves the texts and also keeps them in scripts, because the arranger reads the repository
    // while the screen shows the list. Set the hub's devices and sourceStates before the call, as
    // the first params are taken here.
    void show(QList<Script> texts)
    {
        for (const Script &script : texts)
            EXPECT_TRUE(resultOf(repository->saveScript(script)));
        // Moved only after the loop has read every script; texts must not be used below this line.
        scripts = std::move(texts);
        screen = new SourcedLibrary(params(), window.get());
        window->layout()->addWidget(screen);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Gives the event loop a short turn, so that events posted while the window was opening
        // are handled before a test starts clicking.
        QTest::qWait(1);
    }
    // A snapshot of the fixture's fields. The callbacks write each transfer as the device id, a
    // slash and the script id, so "p2/r1" is script r1 going to device p2.
    SourcedLibraryParams params()
    {
        return SourcedLibraryParams{
            .sources = sources,
            .scripts = scripts,
            .railOpen = true,
            .query = query,
            .onQuery =
                [this](const QString &typed) {
                    // The query is stored before params() is built from it; the other way round
                    // the screen would get the old text back.
                    query = typed;
                    screen->setParams(params());
                },
            .onSendScript = [this](const QString &deviceId,
                                   const Script &script) { sent.append(deviceId + u'/' + script.id()); },
            .onGiveScript = [this](const QString &deviceId,
                                   const Script &script) { given.append(deviceId + u'/' + script.id()); },
            .onTakeHere = [this](const QString &deviceId,
                                 const Script &script) { taken.append(deviceId + u'/' + script.id()); },
            .sourceStates = sourceStates,
            .sourceScripts = [this](ExternalSourceKind) { return linkedFiles; },
            .arranger = arranger,
        };
    }
    SourcesRail *rail() const { return screen->rail(); }
    // The rail is null while it is closed, so a missing rail and a missing row both give null.
    QWidget *row(const QString &railId) const { return rail() ? rail()->row(railId) : nullptr; }
    QStringList shownIds() const
    {
        QStringList ids;
        // An external source's page has no card view, and the list is then empty instead of the
        // call failing.
        if (screen->view())
            for (const LibraryCard &card : screen->view()->visibleCards())
                ids.append(card.script.id());
        return ids;
    }
    /// Drags a card of `sourceId` over the rail row and drops it there.
    void dropOnRow(const QString &railId, const Script &script, const QString &sourceId)
    {
        QWidget *target = row(railId);
        ASSERT_TRUE(target) << railId.toStdString();
        // sourceId says where the text comes from. Together with the row it decides the outcome:
        // the same text can be given, sent on, taken or refused.
        ScriptDragMime payload({.script = script, .sourceId = sourceId});
        const QPoint at(target->width() / 2, target->height() / 2);
        // The three events follow each other as in a real drag, and each is handled before the
        // next is sent. The payload lives on the stack until the last of them is done.
        QDragEnterEvent enter(at, Qt::MoveAction, &payload, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &payload, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(at), Qt::MoveAction, &payload, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
    }
    /// Puts the pointer over the row and chooses the entry of its menu that
    /// has that label.
    void chooseFromRowMenu(const QString &railId, const QString &label)
    {
        QWidget *target = row(railId);
        ASSERT_TRUE(target);
        // The row's menu button appears only under the pointer, so the move has to come before the
        // wait for it.
        QTest::mouseMove(target, QPoint(target->width() / 2, target->height() / 2));
        QWidget *button = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            button = target->findChild<QWidget *>(library_keys::railRowMenu.toString());
            return button && button->isVisible();
        }));
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, button->height() / 2));
        DeskMenu *menu = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            // A menu is a window of its own and not a child of the test window, so it is looked
            // for among the application's top-level widgets.
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *found = qobject_cast<DeskMenu *>(top); found && found->isVisible())
                    menu = found;
            return menu != nullptr;
        }));
        for (int index = 0; index < menu->rows().size(); ++index)
            if (menu->rows().at(index)->action().label == label) {
                // Closes the menu with the entry's index as the choice, which takes the place of a
                // click on it.
                menu->closeWith(index);
                return;
            }
        // FAIL() returns from this helper only. The calling test goes on, so its own next wait may
        // report a failure too.
        FAIL() << "no menu entry " << label.toStdString();
    }
    /// Makes a collection of the two texts through the arranger.
    QString group(const Script &first, const Script &second, const QString &name)
    {
        // The second text is passed first and the first text after it. With Keynote and Toast the
        // collection then shows a before b.
        const std::optional<Collection> made = resultOf(
            arranger->group({.script = second, .sourceId = u"this-mac"_s},
                            {.script = first, .sourceId = u"this-mac"_s}, name));
        // The shell hands the screen the stored texts, which now name the
        // collection.
        for (Script &script : scripts)
            if (const auto stored = resultOf(repository->getScript(script.id()));
                stored.ok() && stored.value())
                script = *stored.value();
        // Without this the screen would keep showing the copies that don't yet name the
        // collection.
        screen->setParams(params());
        // An empty id means that no collection was made, so callers can test for it before
        // building a rail id.
        return made ? made->id : QString();
    }
    // dynamic_cast works from the C++ type alone, so the overlay needs no Qt meta-object. Null
    // means that no dialog is open.
    DeskModalOverlay *modal() const
    {
        for (QWidget *child : window->findChildren<QWidget *>())
            if (auto *found = dynamic_cast<DeskModalOverlay *>(child))
                return found;
        return nullptr;
    }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QTemporaryDir folder;
    std::shared_ptr<FileScriptRepository> repository = std::make_shared<FileScriptRepository>(
        folder.filePath(u"scripts"_s), FileScriptRepositorySettings{.seedDemoContent = false});
    // Collections and layout share this one preference store, and it is declared first because
    // both are built from it.
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)})};
    std::shared_ptr<CollectionStore> collections = std::make_shared<CollectionStore>(preferences);
    std::shared_ptr<LibraryLayoutStore> layoutStore = std::make_shared<LibraryLayoutStore>(preferences);
    std::shared_ptr<DeskArranger> arranger = std::make_shared<DeskArranger>(repository, collections,
                                                                            layoutStore);
    std::shared_ptr<FakeLibraryHub> hub = std::make_shared<FakeLibraryHub>();
    std::shared_ptr<const ConnectivityLibrarySources> sources
        = std::make_shared<const ConnectivityLibrarySources>(hub);
    // Each state in this list gives the rail a source row; an empty list means no external
    // sources.
    QList<ExternalSourceState> sourceStates;
    // Handed out for whichever kind the screen asks about, which is enough while a test has only
    // one source.
    QList<Script> linkedFiles;
    QList<Script> scripts;
    QString query;
    SourcedLibrary *screen = nullptr;
    QStringList sent;
    QStringList given;
    QStringList taken;
};

TEST_F(LibraryScreenRailTest, SelectingACollectionInTheRailShowsItsCards)
{
    const Script keynote = text(u"a"_s, u"Keynote"_s);
    const Script toast = text(u"b"_s, u"Toast"_s);
    // The third text stays outside the collection, so the collection shows two cards and this
    // computer three, and the two pages can't be confused.
    show({keynote, toast, text(u"c"_s, u"Sermon"_s)});
    const QString id = group(keynote, toast, u"Wedding"_s);
    ASSERT_FALSE(id.isEmpty());
    const QString railId = u"collection:"_s + id;
    ASSERT_TRUE(waitUntil([&] { return row(railId) != nullptr; })) << "the store's change reaches the rail";
    // The rail id has a colon where the object name has a dash: "collection:7" would be found as
    // "rail-collection-7".
    EXPECT_EQ(row(railId)->objectName(), u"rail-collection-"_s + id);

    QTest::mouseClick(row(railId), Qt::LeftButton, {}, QPoint(60, row(railId)->height() / 2));
    EXPECT_EQ(screen->selected(), railId);
    ASSERT_TRUE(screen->view());
    EXPECT_EQ(screen->view()->options().collectionTitle, u"Wedding"_s);
    // The cards may arrive a little after the title, so the ids are waited for, and in their
    // order.
    EXPECT_TRUE(waitUntil([&] {
        return shownIds() == QStringList{u"a"_s, u"b"_s};
    })) << shownIds().join(u',').toStdString();
    EXPECT_EQ(rail()->params().selected, railId);

    QTest::mouseClick(row(u"this-mac"_s), Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_EQ(screen->selected(), u"this-mac"_s);
    // Grouped texts still count as this computer's, so all three appear and not just the one
    // outside.
    EXPECT_TRUE(waitUntil([&] { return shownIds().size() == 3; }));
}

TEST_F(LibraryScreenRailTest, TextsDroppedOnRailRowsReachTheirCallbacks)
{
    const Script keynote = text(u"a"_s, u"Keynote"_s);
    const Script remote = text(u"r1"_s, u"On the phone"_s);
    const Script sermon = text(u"c"_s, u"Sermon"_s);
    // The remote text exists only in the phone's library and is never saved here, so any callback
    // naming r1 comes from the drop's payload.
    hub->mounted = {phone(u"p1"_s, {remote}), phone(u"p2"_s, {})};
    show({keynote, sermon});
    const QString id = group(keynote, sermon, u"Evening"_s);
    ASSERT_TRUE(waitUntil([&] { return row(u"collection:"_s + id) != nullptr; }));

    dropOnRow(u"p1"_s, keynote, u"this-mac"_s);
    dropOnRow(u"p2"_s, remote, u"p1"_s);
    dropOnRow(u"this-mac"_s, remote, u"p1"_s);
    dropOnRow(u"p1"_s, remote, u"p1"_s);              // its own text: refused
    dropOnRow(u"this-mac"_s, keynote, u"this-mac"_s); // already here: refused
    // Five drops were made but three callbacks are expected. The lists are compared whole, so a
    // refused drop that got through would show up as an extra entry.
    EXPECT_EQ(given, QStringList{u"p1/a"_s}) << "a text of this computer is given";
    EXPECT_EQ(sent, QStringList{u"p2/r1"_s}) << "another device's text is sent on";
    EXPECT_EQ(taken, QStringList{u"p1/r1"_s});

    const Script toast = text(u"b"_s, u"Toast"_s);
    // Saved to the repository but never added to scripts, so the change has to be looked for in
    // the stored text and not on the screen.
    ASSERT_TRUE(resultOf(repository->saveScript(toast)));
    dropOnRow(u"collection:"_s + id, toast, u"this-mac"_s);
    ASSERT_TRUE(waitUntil([&] {
        const auto stored = resultOf(repository->getScript(u"b"_s));
        return stored.ok() && stored.value() && stored.value()->collectionIds().contains(id);
    })) << "a text dropped on a collection goes into it";
}

TEST_F(LibraryScreenRailTest, ACollectionIsRenamedAndDeletedThroughItsRow)
{
    const Script keynote = text(u"a"_s, u"Keynote"_s);
    const Script toast = text(u"b"_s, u"Toast"_s);
    show({keynote, toast});
    const QString id = group(keynote, toast, u"Wedding"_s);
    const QString railId = u"collection:"_s + id;
    ASSERT_TRUE(waitUntil([&] { return row(railId) != nullptr; }));
    // The collection is open while it is renamed and deleted, so the test can also watch the title
    // change and the screen find another page.
    screen->selectRailItem(railId);

    chooseFromRowMenu(railId, u"Rename"_s);
    QLineEdit *field = nullptr;
    // The key may sit on the line edit itself or on a DeskField around it; in the second case the
    // inner editor is taken.
    ASSERT_TRUE(waitUntil([&] {
        field = window->findChild<QLineEdit *>(renameFieldKey.toString());
        if (!field)
            if (auto *box = window->findChild<DeskField *>(renameFieldKey.toString()))
                field = box->editor();
        return field != nullptr;
    }));
    EXPECT_EQ(field->text(), u"Wedding"_s);
    // setText() replaces the old name as a whole, and the spaces around the new one check the
    // trimming.
    field->setText(u"  Reception  "_s);
    QWidget *save = window->findChild<QWidget *>(renameSaveKey.toString());
    ASSERT_TRUE(save);
    QTest::mouseClick(save, Qt::LeftButton, {}, QPoint(save->width() / 2, save->height() / 2));
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<Collection> renamed = collections->byId(id);
        return renamed && renamed->name == u"Reception"_s;
    })) << "the name is saved trimmed";
    // The store has the new name already; this second wait is for the open page to take it over.
    ASSERT_TRUE(waitUntil([&] { return screen->view()->options().collectionTitle == u"Reception"_s; }));
    // The dialog has to be gone before the next one opens, or modal() could find the old overlay
    // and the click below could miss.
    ASSERT_TRUE(waitUntil([&] { return modal() == nullptr; }));

    chooseFromRowMenu(railId, u"Delete"_s);
    QWidget *yes = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        yes = window->findChild<QWidget *>(deleteCollectionYesKey.toString());
        return yes != nullptr;
    }));
    // Jumps to the end of the overlay's transition, so the button has reached its final place and
    // state before it is clicked.
    if (DeskModalOverlay *overlay = modal())
        overlay->transition()->finish();
    QTest::mouseClick(yes, Qt::LeftButton, {}, QPoint(yes->width() / 2, yes->height() / 2));
    ASSERT_TRUE(waitUntil([&] { return collections->collections().isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return screen->selected() == u"this-mac"_s; }))
        << "the screen goes back to this computer";
    EXPECT_EQ(row(railId), nullptr);
    // Deleting a collection removes the grouping only: both texts are back among this computer's
    // cards.
    EXPECT_TRUE(waitUntil([&] { return shownIds() == QStringList{u"a"_s, u"b"_s}; })) << "the texts stay";
}

TEST_F(LibraryScreenRailTest, AnExternalSourceShowsItsPageUntilItLeavesTheStates)
{
    sourceStates = {{.kind = ExternalSourceKind::files, .connected = true, .count = 1}};
    // The file is handed over through sourceScripts and not saved in the repository, so it belongs
    // to the source's page alone.
    linkedFiles = {text(u"file_1"_s, u"Linked plan"_s)};
    show({text(u"a"_s, u"Keynote"_s)});
    ASSERT_TRUE(row(u"source:files"_s));
    QTest::mouseClick(row(u"source:files"_s), Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_EQ(screen->selected(), u"source:files"_s);
    ASSERT_TRUE(screen->externalView());
    // The card view and the external page take each other's place; only one of them exists at a
    // time here.
    EXPECT_EQ(screen->view(), nullptr);
    EXPECT_EQ(screen->externalView()->inputs().scripts.size(), 1);
    // params() sets neither of these two callbacks, so the screen itself has bound them by the
    // source's kind.
    EXPECT_TRUE(static_cast<bool>(screen->externalView()->inputs().onUnlinkFile));
    EXPECT_FALSE(static_cast<bool>(screen->externalView()->inputs().onDisconnectSource))
        << "linked files are never disconnected";

    // linkedFiles is left filled, which shows that the list of states alone decides whether the
    // page may stay.
    sourceStates.clear();
    screen->setParams(params());
    EXPECT_EQ(screen->selected(), u"this-mac"_s);
    EXPECT_EQ(screen->externalView(), nullptr);
    ASSERT_TRUE(screen->view());
    EXPECT_TRUE(waitUntil([&] { return shownIds() == QStringList{u"a"_s}; }));
}

TEST_F(LibraryScreenRailTest, AClosedRailIsNotShown)
{
    show({text(u"a"_s, u"Keynote"_s)});
    ASSERT_TRUE(rail());
    // params() asks for an open rail, so the flag is changed on a copy and the fixture's own
    // answer stays as it was.
    SourcedLibraryParams closed = params();
    closed.railOpen = false;
    screen->setParams(std::move(closed));
    // A closed rail is taken away, not hidden: the pointer is null, and row() allows for that.
    EXPECT_EQ(rail(), nullptr);
    ASSERT_TRUE(screen->view());
}

} // namespace
