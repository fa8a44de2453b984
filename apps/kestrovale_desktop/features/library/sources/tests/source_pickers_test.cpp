/*
 * Opens the source picker over a shown window and drives it with mouse clicks, typed keys and a
 * virtual clock. Each search is recorded and then waits on a one-shot, so a test can look at the
 * picker before and after the answer. open() starts the picker's coroutine, answer() completes the
 * newest search, and `ended` turns true when the coroutine is through. A test that opens the
 * picker twice has to wait for `ended`, clear it and `running`, and wait for the overlay to go
 * before the next open().
 */
#include "kestrovale/library/source_pickers.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_field.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kestrovale {
namespace {

using Answer = Result<QList<SourcePickItem>, QString>;
namespace keys = source_picker_keys;

/// A shown desk window speaking English and a picker opened over it on a
/// source whose searches wait for the test.
class SourcePickersTest : public testing::TestFixture
{
protected:
    SourcePickersTest()
    {
        // The picker finds its colours and its English words through these scopes, and the tests
        // compare both.
        DeskThemeScope::install(window.get(), DeskColors::forWindow(false, std::nullopt));
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        window->resize(1000, 800);
        window->show();
    }
    ~SourcePickersTest() override
    {
        // The order matters: the window goes first and takes the picker with it, then the searches
        // are completed so that no coroutine stays suspended on one. The coroutine writes to
        // `ended` in this fixture, so it has to finish before the members go. `running` is empty
        // when a test has already waited for its picker.
        window.reset();
        for (auto &[query, answer] : searches)
            answer->complete(QList<SourcePickItem>());
        if (running) {
            EXPECT_TRUE(testing::waitUntil([this] { return ended; }));
        }
    }

    void open()
    {
        SourcePickerSource source{
            .search = [this](QString query) -> QCoro::Task<Answer> {
                // The list keeps growing over several open() calls, so its last entry belongs to
                // the latest search.
                searches.emplace_back(query, InlineOneShot<Answer>::make());
                auto waiting = searches.back().second->wait();
                co_return co_await waiting;
            },
            .isPinned = [this](const QString &id) { return pinned.contains(id); },
            .pin = [this](QString id) -> QCoro::Task<> {
                pinned.insert(id);
                co_return;
            },
            .unpin = [this](QString id) -> QCoro::Task<> {
                pinned.remove(id);
                co_return;
            },
            .onDone = [this]() -> QCoro::Task<> {
                // Records false when the overlay is already destroyed or is closing, and true when
                // the sync ran under an open dialog.
                syncedWhileOpen.push_back(overlay && !overlay->isClosing());
                co_return;
            },
        };
        // The lambda captures nothing and takes the test and the source as parameters. Parameters
        // are kept in the coroutine's frame, while captures would live in the lambda object, which
        // is gone after this statement although the coroutine goes on.
        running = std::make_unique<QCoro::Task<>>([](SourcePickersTest *test,
                                                     SourcePickerSource s) -> QCoro::Task<> {
            auto showing = showSourcePicker(test->window.get(), {u"Add from Notion"_s, u"Search pages"_s},
                                            std::move(s), test->clock);
            co_await showing;
            test->ended = true;
        }(this, std::move(source)));
        // A QCoro task starts running at once, so the overlay already exists here, with the
        // coroutine suspended until the picker closes.
        overlay = window->findChild<DeskModalOverlay *>();
        ASSERT_TRUE(overlay);
        // Jumps to the end of the opening animation, so that clicks and size checks meet the final
        // layout.
        overlay->transition()->finish();
    }
    // Gives null both when the overlay is gone and when it has no such part, so a test can also
    // check that a part is absent.
    template <typename T>
    T *part(QStringView key) const
    {
        return overlay ? overlay->findChild<T *>(key.toString()) : nullptr;
    }
    void answer(Answer result)
    {
        // Completes only the newest search; an older one without an answer would stay pending
        // until the destructor.
        searches.back().second->complete(std::move(result));
        settle();
    }
    /// Rows replaced by a rebuild go, and the new ones show.
    static void settle()
    {
        // Objects given to deleteLater are not reliably removed by processEvents alone, so their
        // deletion is sent explicitly. Otherwise a lookup by name could still find a row from
        // before the rebuild.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // Turns null by itself when the overlay is destroyed, which the tests wait for between two
    // pickers.
    QPointer<DeskModalOverlay> overlay;
    std::vector<std::pair<QString, std::shared_ptr<InlineOneShot<Answer>>>> searches;
    QSet<QString> pinned;
    // One entry for each run of onDone, so an empty list means that no sync took place.
    std::vector<bool> syncedWhileOpen;
    std::unique_ptr<QCoro::Task<>> running;
    bool ended = false;
};

TEST_F(SourcePickersTest, OpensOnTheSpinnerThenListsTheEmptyQuerysResults)
{
    open();
    auto *card = dynamic_cast<DeskModalCard *>(overlay->content());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->cardSize(), QSizeF(560, 620));
    EXPECT_TRUE(part<QWidget>(keys::loading));
    // Opening alone starts one search, with an empty query, before a key is pressed.
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].first, QString());
    auto *search = part<DeskField>(keys::search);
    ASSERT_TRUE(search);
    EXPECT_TRUE(testing::waitUntil([search] { return search->hasEditorFocus(); }))
        << "the field takes the keys";
    EXPECT_EQ(search->options().placeholder, u"Search pages"_s);
    auto *done = part<DeskButton>(keys::done);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->label(), u"Done"_s);
    EXPECT_EQ(done->options().kind, DeskButtonKind::filled);

    // The second title is a space and a no-break space. Trimming leaves nothing, so the row stays
    // in the list under the substitute title.
    answer(QList<SourcePickItem>{{u"p1"_s, u"Keynote"_s}, {u"p2"_s, u" \u00a0"_s}});
    EXPECT_FALSE(part<QWidget>(keys::loading));
    const QList<HoverRow *> rows = overlay->findChildren<HoverRow *>();
    QStringList names;
    for (HoverRow *row : rows)
        if (row->isVisibleTo(overlay))
            names.append(row->objectName());
    EXPECT_EQ(names, (QStringList{u"source-picker-row-p1"_s, u"source-picker-row-p2"_s}));
    auto *add = part<DeskButton>(u"source-picker-add-p2");
    ASSERT_TRUE(add);
    EXPECT_EQ(add->label(), u"Add"_s);
    EXPECT_EQ(add->options().kind, DeskButtonKind::gray);
    EXPECT_EQ(add->options().icon, u"plus"_s);
    auto *blank = part<QWidget>(u"source-picker-title-p2");
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->accessibleName(), u"Untitled text"_s) << "a blank title after trimming";
    EXPECT_EQ(part<QWidget>(u"source-picker-title-p1")->accessibleName(), u"Keynote"_s);
}

TEST_F(SourcePickersTest, AFailureOrAnEmptyAnswerTakesThePlaceOfTheList)
{
    struct Case {
        const char *name;
        Answer result;
        QStringView key;
        QString text;
        bool orange;
    };
    // The failure line puts the source's own message after a fixed beginning, while an empty list
    // is a success with a line of its own.
    const std::vector<Case> cases = {
        {"failed", Answer(u"Notion answered 502"_s), keys::failed,
         u"Couldn’t connect — Notion answered 502"_s, true},
        {"empty", Answer(QList<SourcePickItem>()), keys::empty, u"Nothing found"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        answer(c.result);
        auto *line = part<QLabel>(c.key);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->text(), c.text);
        if (c.orange) {
            EXPECT_EQ(line->palette().color(QPalette::WindowText).rgba(),
                      desk(window.get()).ink(SourcePickerBody::failureOrange));
        }
        // The corner point lies on the overlay outside the card, so this press closes the picker.
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(4, 4));
        ASSERT_TRUE(testing::waitUntil([this] { return ended; }));
        // Both cases share one fixture. Without this reset the next wait would pass at once on the
        // old `ended`, and open() could find the old overlay.
        ended = false;
        running.reset();
        EXPECT_TRUE(testing::waitUntil([this] { return overlay.isNull(); }));
    }
}

TEST_F(SourcePickersTest, TypingSearchesOnceForTheWholeText)
{
    open();
    // Settles the search made by opening, so that the count below starts from one.
    answer(QList<SourcePickItem>());
    QLineEdit *editor = part<DeskField>(keys::search)->editor();
    for (const QChar key : u"tal"_s) {
        QTest::keyClicks(editor, QString(key));
        // Each key comes 200 ms after the one before. After the third step 600 ms have passed
        // since the "t", yet there is no new search, so each key restarts the delay.
        clock->advance(200ms);
    }
    EXPECT_EQ(searches.size(), 1u);
    // Now 350 ms have passed since the last key and the search has run, so the delay is longer
    // than 200 ms and at most 350 ms. It asks once, for "tal", and not for "t" or "ta".
    clock->advance(150ms);
    ASSERT_EQ(searches.size(), 2u);
    EXPECT_EQ(searches[1].first, u"tal"_s);
}

TEST_F(SourcePickersTest, PressingAddPinsAndPressingTheRowAgainUnpins)
{
    open();
    answer(QList<SourcePickItem>{{u"p1"_s, u"Keynote"_s}});
    QTest::mouseClick(part<DeskButton>(u"source-picker-add-p1"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(pinned.contains(u"p1"_s));
    // The row changes its button for the "Added" mark, perhaps not within one settle(), hence the
    // wait. The two must not be present together.
    ASSERT_TRUE(testing::waitUntil([this] { return part<QWidget>(u"source-picker-added-p1") != nullptr; }));
    EXPECT_FALSE(part<DeskButton>(u"source-picker-add-p1"));
    auto *added = part<QWidget>(u"source-picker-added-p1");
    QLabel *word = added->findChild<QLabel *>();
    ASSERT_TRUE(word);
    EXPECT_EQ(word->text(), u"Added"_s);

    HoverRow *row = part<HoverRow>(u"source-picker-row-p1");
    ASSERT_TRUE(row);
    // Presses the row itself, near its left edge, as the "Add" button is gone once the page is
    // pinned.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
    settle();
    EXPECT_FALSE(pinned.contains(u"p1"_s));
    EXPECT_TRUE(testing::waitUntil([this] { return part<DeskButton>(u"source-picker-add-p1") != nullptr; }));
}

TEST_F(SourcePickersTest, DoneClosesThenSyncsAndAClickBesideKeepsThePinsWithoutASync)
{
    struct Case {
        const char *name;
        bool done;
        std::vector<bool> syncs;
    };
    // "Done" expects a single sync that finds the dialog closed; a click beside the card expects
    // none.
    const std::vector<Case> cases = {{"done", true, {false}}, {"click beside", false, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the first case left behind. With p1 still pinned, the second picker would
        // show "Added" and have no "Add" button to press.
        syncedWhileOpen.clear();
        pinned.clear();
        open();
        answer(QList<SourcePickItem>{{u"p1"_s, u"Keynote"_s}});
        QTest::mouseClick(part<DeskButton>(u"source-picker-add-p1"), Qt::LeftButton);
        if (c.done)
            QTest::mouseClick(part<DeskButton>(keys::done), Qt::LeftButton);
        else
            QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(4, 4));
        ASSERT_TRUE(testing::waitUntil([this] { return ended; }));
        EXPECT_EQ(syncedWhileOpen, c.syncs) << "the sync runs once the dialog is gone, and only after Done";
        // The pin was stored when "Add" was pressed, so leaving without "Done" skips the sync but
        // does not take the pin back.
        EXPECT_TRUE(pinned.contains(u"p1"_s));
        ended = false;
        running.reset();
        EXPECT_TRUE(testing::waitUntil([this] { return overlay.isNull(); }));
    }
}

} // namespace
} // namespace kestrovale
