/*
 * Drives the projects page in a real, shown window through listing, card layout, making, deleting,
 * failures and a language change. The fixture joins the page to a repository on a temporary
 * folder, with a file layer that can hold a listing or fail an operation, and a clock that the
 * tests set. Projects are saved before the page is shown; widgets are then found by object name
 * and clicked, and the event loop is run until the result arrives. Outcomes are read from the
 * page's cards, the files on disk, and the callbacks or notices raised.
 */
#include "kestrovale/projects/projects_view.h"

#include "project_card.h"

#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/project_store/project_repository.h"
#include "kestrovale/projects/keys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QPointer>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// The parse result is dereferenced unchecked, so the text must be a valid ISO date and time.
DateTime at(const char *isoText)
{
    return *DateTime::parseIso(QString::fromLatin1(isoText));
}

/// A shown English desk window holding the projects page over a store on a
/// temporary folder, whose file layer the test scripts, and whose clock is
/// the test's.
class ProjectsViewTest : public TestFixture
{
protected:
    ProjectsViewTest()
    {
        // The theme and locale scopes go onto the window before a page is built inside it, so the
        // page finds them from the start.
        DeskThemeScope::install(window.get(), DeskColors::forWindow(false, 0xFFFF375F));
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        new QVBoxLayout(window.get());
        window->layout()->setContentsMargins(0, 0, 0, 0);
        window->resize(1000, 800);
        notices = new KestrovaleNoticeHost(window.get());
        // Noon on this day is "now" for the tests: a project saved at 11:59:30 is 30 seconds old,
        // one saved on May 6 some 40 days old.
        clock->setWallClock(at("2025-06-15T12:00:00Z"));
        QDir().mkpath(folder());
    }
    void TearDown() override
    {
        // A question left open says no once its window goes.
        window.reset();
        // Runs the event loop once more while the store, files and clock are still alive, so work
        // queued by the closing window can finish against them.
        QTest::qWait(1);
    }

    // Also called while `store` is being initialised, so it may depend on nothing but `dir`, which
    // is declared earlier.
    QString folder() const { return dir.filePath(u"projects"_s); }

    /// A project saved at `savedAt` with `clips` video sources.
    ProjectDoc project(const char *savedAt, int clips = 0)
    {
        // The store takes its times from this clock, so the clock is moved to `savedAt` for the
        // writes and put back afterwards; otherwise later ages would be measured from the wrong
        // moment.
        const DateTime now = clock->currentUtc();
        clock->setWallClock(at(savedAt));
        ProjectDoc made = *resultOf(store->create());
        for (int i = 0; i < clips; ++i)
            made.project.sources.append(MediaSource{.id = u"clip-%1"_s.arg(i),
                                                    .path = u"/clips/%1.mp4"_s.arg(i)});
        // Sources were added only in memory; this save puts them on disk. The document the store
        // gives back replaces the local one, so callers compare against what was really stored.
        if (clips > 0)
            made = *resultOf(store->save(made));
        clock->setWallClock(now);
        return made;
    }

    void showPage()
    {
        view = new ProjectsView(
            ProjectsViewOptions{.store = store,
                                .onOpen = [this](const QString &id) { opened.append(id); },
                                .onRecord = [this] { ++recordOffers; },
                                .wallClock = clock},
            window.get());
        window->layout()->addWidget(view);
        window->show();
        // A failed ASSERT in a helper ends that helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void showListedPage()
    {
        // Tests that need to see the page during its first listing call `showPage` directly
        // instead.
        showPage();
        ASSERT_TRUE(waitUntil([this] { return !view->isListing(); }));
    }

    QWidget *found(QStringView key) const { return window->findChild<QWidget *>(key.toString()); }
    bool shown(QStringView key) const
    {
        // `isVisible` is also false when a parent is hidden, so this holds only for widgets in a
        // shown part of a shown window.
        QWidget *widget = found(key);
        return widget && widget->isVisible();
    }
    QStringList cardIds() const
    {
        QStringList ids;
        for (const ProjectCard *card : view->cards())
            ids.append(card->doc().id);
        return ids;
    }

    /// Points at the card, opens its menu and chooses its one entry.
    void chooseDelete(ProjectCard *card)
    {
        // The menu button shows only while the card is pointed at. Sending the enter event by hand
        // does that without moving the real pointer.
        QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), card->mapToGlobal(QPointF(20, 20)));
        QCoreApplication::sendEvent(card, &enter);
        ASSERT_TRUE(card->menuButton()->isVisible());
        QTest::mouseClick(card->menuButton(), Qt::LeftButton);
        DeskMenu *menu = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            // The open menu is a top-level widget, not a child of the page, so it is searched for
            // among the application's windows.
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *open = qobject_cast<DeskMenu *>(top); open && open->isVisible())
                    menu = open;
            return menu != nullptr;
        }));
        ASSERT_EQ(menu->rows().size(), 1);
        EXPECT_EQ(menu->rows()[0]->action().label, u"Delete"_s);
        QTest::mouseClick(menu->rows()[0], Qt::LeftButton);
        ASSERT_TRUE(waitUntil([this] { return overlay() != nullptr; }));
        // Ends the opening animation at once, so the clicks that follow land on a question already
        // in its final place.
        overlay()->transition()->finish();
    }
    /// The modal layer over the window (it has no meta-object of its own).
    /// The notice on show now.
    std::optional<NoticeEntryInfo> notice() const
    {
        const auto current = notices->model()->current();
        return current ? notices->model()->entry(*current) : std::nullopt;
    }
    DeskModalOverlay *overlay() const
    {
        // Without a meta-object `findChild` and `qobject_cast` can't pick out this type, hence the
        // `dynamic_cast` over the direct children. A layer that is closing is skipped, so a
        // question just answered isn't taken for the next one.
        for (QObject *child : window->children())
            if (auto *layer = dynamic_cast<DeskModalOverlay *>(child); layer && !layer->isClosing())
                return layer;
        return nullptr;
    }
    // Needs an open question: `overlay()` is used without a null check. Labels are matched in the
    // window's language.
    DeskButton *questionButton(const QString &label) const
    {
        for (DeskButton *button : overlay()->findChildren<DeskButton *>())
            if (button->label() == label)
                return button;
        return nullptr;
    }

    // Declaration order matters from here on: `store` is built from `dir`, `clock` and `files`, so
    // these must come before it.
    QTemporaryDir dir;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<ScriptedFileSystem> files = std::make_shared<ScriptedFileSystem>();
    std::shared_ptr<ProjectRepository> store = std::make_shared<ProjectRepository>(
        folder(), ProjectRepositorySettings{.files = files, .wallClock = clock, .random = {}});
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // Owned by the window, as is `view`; both pointers are dead once that window is destroyed.
    KestrovaleNoticeHost *notices = nullptr;
    ProjectsView *view = nullptr;
    QStringList opened;
    int recordOffers = 0;
};

TEST_F(ProjectsViewTest, WhileTheFirstListingRunsOnlyTheNewProjectCardShowsNeverTheEmptyState)
{
    // Must come before the page is shown, since showing it starts the listing that is to be held.
    files->holdNextListing();
    showPage();
    ASSERT_TRUE(waitUntil([this] { return files->isListingHeld(); }));
    // Gives a wrongly early empty state time to appear before the checks below.
    QTest::qWait(20);
    EXPECT_TRUE(view->isListing());
    EXPECT_TRUE(shown(projects_keys::newCard));
    EXPECT_TRUE(view->cards().isEmpty());
    EXPECT_FALSE(shown(projects_keys::empty));

    files->releaseListing();
    ASSERT_TRUE(waitUntil([this] { return !view->isListing(); }));
    EXPECT_TRUE(shown(projects_keys::empty));
    EXPECT_FALSE(shown(projects_keys::grid));
    EXPECT_TRUE(shown(projects_keys::recordSignpost));
}

TEST_F(ProjectsViewTest, CardsFollowTheNewProjectCardNewestFirstAndTellTheirClipsAndAge)
{
    // Saved oldest first, so the expected order can't come from the order of creation.
    const ProjectDoc old = project("2025-05-06T12:00:00Z", 2);
    const ProjectDoc recent = project("2025-06-15T11:59:30Z");
    showListedPage();

    ASSERT_EQ(cardIds(), (QStringList{recent.id, old.id}));
    const struct {
        const ProjectCard *card;
        QString edited;
        QString clips;
    } cases[] = {
        {view->cards()[0], u"Edited just now"_s, u"0 clips"_s},
        {view->cards()[1], u"Edited May 6, 2025"_s, u"2 clips"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.card->editedLine(), c.edited);
        EXPECT_EQ(c.card->clipCountLine(), c.clips);
    }
}

TEST_F(ProjectsViewTest, CardsFillTheCentredColumnInLinesAGapApart)
{
    // Four projects and the new-project card make five cells, so even the widest case, with four
    // columns, wraps onto a second line.
    for (int i = 0; i < 4; ++i)
        project("2025-06-15T11:00:00Z");
    // Widths follow from the gap of 16: two cards of 284 and one gap fill 584, and four of 283
    // with three gaps fill 1180. In the 2000 wide window the column starts at (2000 - 1180) / 2 =
    // 410.
    const struct {
        int windowWidth;
        int columnX;
        int cardWidth;
        int columns;
    } cases[] = {
        {300 + 2 * ProjectsView::sidePadding, ProjectsView::sidePadding, 300, 1},
        {584 + 2 * ProjectsView::sidePadding, ProjectsView::sidePadding, 284, 2},
        // The column stops at 1180 in the middle: four columns of 283.
        {2000, (2000 - 1180) / 2, 283, 4},
    };
    showListedPage();
    for (const auto &c : cases) {
        // Tall enough for one column without a scroll bar.
        window->resize(c.windowWidth, 1400);
        QTest::qWait(1);
        ASSERT_TRUE(waitUntil([&] { return view->cards()[0]->width() == c.cardWidth; })) << c.windowWidth;
        QWidget *newCard = found(projects_keys::newCard);
        const QPoint origin = newCard->mapTo(view->scrollArea()->widget(), QPoint(0, 0));
        EXPECT_EQ(origin.x(), c.columnX) << c.windowWidth;
        EXPECT_EQ(newCard->width(), c.cardWidth) << c.windowWidth;
        // Resting cards: a gap of 16 across and down.
        const QRectF second = view->cards()[0]->box().translated(view->cards()[0]->pos());
        // The new-project card takes the first cell, so `cards()[n]` sits in cell n + 1 and
        // `cards()[columns - 1]` is the first on the second line. With four columns that is
        // `cards()[3]`, the fifth cell.
        const QRectF belowFirst = view->cards()[c.columns - 1]->box().translated(
            view->cards()[c.columns - 1]->pos());
        // With one column the second cell lies below the first, not beside it.
        if (c.columns > 1) {
            EXPECT_EQ(second.left(), c.cardWidth + 16) << c.windowWidth;
        }
        EXPECT_EQ(belowFirst.left(), 0) << c.windowWidth;
        EXPECT_EQ(belowFirst.top() - ProjectCard::boxIn(newCard->geometry(), false).bottom(), 16)
            << c.windowWidth;
        EXPECT_EQ(belowFirst.height(), 176);
    }
}

TEST_F(ProjectsViewTest, DeletingTheLastProjectAfterItsQuestionShowsTheEmptyState)
{
    const ProjectDoc only = project("2025-06-15T11:00:00Z");
    showListedPage();
    ASSERT_EQ(cardIds(), QStringList{only.id});

    chooseDelete(view->cards()[0]);
    DeskButton *yes = questionButton(u"Delete"_s);
    ASSERT_TRUE(yes);
    EXPECT_EQ(yes->objectName(), projects_keys::deleteYes.toString());
    EXPECT_EQ(yes->options().color, std::optional<QRgb>(0xFFFF453A));
    QTest::mouseClick(yes, Qt::LeftButton);

    ASSERT_TRUE(waitUntil([this] { return view->showsEmptyState(); }));
    EXPECT_TRUE(shown(projects_keys::empty));
    EXPECT_TRUE(view->cards().isEmpty());
    EXPECT_FALSE(QFile::exists(folder() + u'/' + only.id + u".json"));
}

TEST_F(ProjectsViewTest, ACancelledOrDismissedQuestionDeletesNothing)
{
    const ProjectDoc only = project("2025-06-15T11:00:00Z");
    // Each answer looks its widget up when it runs, because the question doesn't exist yet when
    // the table is built.
    const struct {
        const char *name;
        std::function<void()> answer;
    } cases[] = {
        {"Cancel", [this] { QTest::mouseClick(questionButton(u"Cancel"_s), Qt::LeftButton); }},
        {"Escape", [this] { QTest::keyClick(overlay(), Qt::Key_Escape); }},
        {"a press beside the card",
         [this] { QTest::mouseClick(overlay(), Qt::LeftButton, {}, QPoint(4, 4)); }},
    };
    showListedPage();
    for (const auto &c : cases) {
        chooseDelete(view->cards()[0]);
        // The pointer turns null when the layer is deleted, so the wait below covers the whole
        // closing, not just its start.
        QPointer<DeskModalOverlay> asked = overlay();
        c.answer();
        ASSERT_TRUE(waitUntil([&] { return asked.isNull(); })) << c.name;
        QTest::qWait(20);
        // The log isn't cleared between cases, so a removal after one answer would also fail the
        // later ones.
        EXPECT_FALSE(files->log().join(u'\n').contains(u"remove"_s)) << c.name;
        EXPECT_FALSE(view->isListing()) << c.name;
        EXPECT_EQ(cardIds(), QStringList{only.id}) << c.name;
        EXPECT_TRUE(QFile::exists(folder() + u'/' + only.id + u".json")) << c.name;
    }
}

TEST_F(ProjectsViewTest, MakingAProjectOpensItAndLeavesThePageAsItWas)
{
    const ProjectDoc kept = project("2025-06-15T11:00:00Z");
    const struct {
        QStringView key;
        bool withProject;
    } cases[] = {{projects_keys::newCard, true}, {projects_keys::emptyNew, false}};
    for (const auto &c : cases) {
        if (!c.withProject) {
            ASSERT_TRUE(resultOf(store->remove(kept.id)));
        }
        opened.clear();
        // Replacing the window destroys the earlier page and the notice host with it, so
        // `notice()` can't be used from here on. The scopes and layout set up by the fixture's
        // constructor are needed again.
        window = std::make_unique<QWidget>();
        DeskThemeScope::install(window.get(), DeskColors::forWindow(false, 0xFFFF375F));
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        new QVBoxLayout(window.get());
        showListedPage();
        const QStringList before = cardIds();

        QTest::mouseClick(found(c.key), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([this] { return !opened.isEmpty(); })) << c.key.toString().toStdString();
        EXPECT_TRUE(opened[0].startsWith(u"proj-"_s));
        EXPECT_TRUE(QFile::exists(folder() + u'/' + opened[0] + u".json"));
        QTest::qWait(20);
        // The new project is on disk but not among the cards: making one opens it without listing
        // again.
        EXPECT_EQ(cardIds(), before);
        EXPECT_FALSE(view->isListing());
    }
}

TEST_F(ProjectsViewTest, AFailingMakeOpensNothingLeavesThePageAndSaysWhy)
{
    const ProjectDoc kept = project("2025-06-15T11:00:00Z");
    showListedPage();
    // Set only now, because saving `kept` needed working writes. Operations for which the function
    // gives no error go through as usual.
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        return operation == u"write"_s ? std::optional(std::errc::no_space_on_device) : std::nullopt;
    });

    QTest::mouseClick(found(projects_keys::newCard), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return notice().has_value(); }));
    EXPECT_EQ(notice()->text, u"Couldn’t make a new project: No space left on device."_s);
    EXPECT_EQ(notice()->tone, NoticeTone::error);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(cardIds(), QStringList{kept.id});
    EXPECT_FALSE(view->isListing());
    EXPECT_TRUE(shown(projects_keys::grid));
}

TEST_F(ProjectsViewTest, AFailingDeleteKeepsTheCardUnlistedAndSaysWhy)
{
    const ProjectDoc kept = project("2025-06-15T11:00:00Z");
    showListedPage();
    // Only removal fails, so the question and its answer run normally and the error comes from the
    // store's delete.
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        return operation == u"remove"_s ? std::optional(std::errc::device_or_resource_busy) : std::nullopt;
    });

    chooseDelete(view->cards()[0]);
    QTest::mouseClick(questionButton(u"Delete"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return notice().has_value(); }));
    EXPECT_EQ(notice()->text, u"Couldn’t delete “Untitled”: Device or resource busy."_s);
    EXPECT_EQ(notice()->tone, NoticeTone::error);
    // A failed delete doesn't start a new listing; the card stays because it was never taken away.
    EXPECT_FALSE(view->isListing());
    EXPECT_EQ(cardIds(), QStringList{kept.id});
}

TEST_F(ProjectsViewTest, APageGoneBeforeItsListingEndsShowsNothing)
{
    files->holdNextListing();
    showPage();
    ASSERT_TRUE(waitUntil([this] { return files->isListingHeld(); }));
    // Deleting the page also takes it out of the window's children, so the window won't delete it
    // twice. `view` must not be used after this.
    delete view;
    files->releaseListing();
    // The listing ends on the event loop and finds no page to fill.
    ASSERT_TRUE(waitUntil([this] { return !files->isListingHeld(); }));
    // Nothing is asserted afterwards: the test passes if the late result can arrive without
    // touching the deleted page.
    QTest::qWait(50);
}

TEST_F(ProjectsViewTest, TheRecordSignpostOffersAPhoneAlsoAfterALanguageChange)
{
    showListedPage();
    QTest::mouseClick(found(projects_keys::recordConnect), Qt::LeftButton);
    EXPECT_EQ(recordOffers, 1);

    // The empty state is made again in the new words, still shown and
    // still offering.
    l10n::LocalizationScope::of(window.get())->update(l10n::DeskLocale::parse(u"de"));
    ASSERT_EQ(l10n::l10n(view).localeName(), u"de"_s);
    EXPECT_TRUE(shown(projects_keys::empty));
    // The button is a new widget, so it is looked up again. A click goes to a widget's middle, so
    // it has to wait until the layout has given the button a height.
    ASSERT_TRUE(waitUntil([this] { return found(projects_keys::recordConnect)->height() > 0; }));
    QTest::mouseClick(found(projects_keys::recordConnect), Qt::LeftButton);
    EXPECT_EQ(recordOffers, 2);
}

} // namespace
