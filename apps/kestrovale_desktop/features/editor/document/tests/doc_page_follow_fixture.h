// A long document open in the editor over a live read on a virtual clock,
// with what the follow tests measure on screen.
#pragma once

#include "jump_to_live_chip.h"

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/doc_live_read.h"
#include "kestrovale/editor/doc_page.h"
#include "kestrovale/editor/doc_page_follow.h"
#include "kestrovale/editor/script_document_editor.h"
#include "kestrovale/editor_model/doc_model.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/editor_model/on_air_place.h"
#include "kestrovale/editor_model/read_follow_machine.h"
#include "kestrovale/editor_model/testing/fake_live_read.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace kestrovale {

// Puts a 40-block document in a shown editor whose live read is a fake session that tests move by
// hand. A test calls open() first, then goLive(), which binds the signal to the session; after
// that it changes session.word and calls session.tell(), scrolls with wheel(), or advances the
// clock. The signal and the editor's timers share one virtual clock, so time passes for both
// together, while a running scroll animation is brought to its end by finishScroll(). The
// on-screen measures are in viewport coordinates, so they compare directly with readingLine().
struct DocPageFollowFixture : ::testing::Test {
    static constexpr int blockCount = 40;

    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    // Declared before the signal that gets bound to its address, so it outlives that signal.
    testing::FakeLiveReadSession session{100'000, {0}};
    std::unique_ptr<LiveReadingSignal> signal = std::make_unique<LiveReadingSignal>(clock);
    std::unique_ptr<QWidget> window;
    // Owned by the window as its Qt child: it dangles once TearDown resets the window.
    ScriptDocumentEditor *editor = nullptr;
    int wheelLines = 3;

    void SetUp() override
    {
        // The setting belongs to the whole application, so the old value is kept for TearDown to
        // put back for later tests.
        wheelLines = QApplication::wheelScrollLines();
        // One pixel per wheel step, so a test scrolls by exact amounts.
        QApplication::setWheelScrollLines(1);
    }

    void TearDown() override
    {
        // The window goes first, since the editor inside it holds a plain pointer to the signal;
        // the signal goes next, while the session it is bound to still lives.
        window.reset();
        signal.reset();
        QApplication::setWheelScrollLines(wheelLines);
    }

    static QString text()
    {
        QStringList blocks;
        for (int i = 0; i < blockCount; ++i)
            blocks.append(
                QStringLiteral("Block %1 holds words enough to run over more than one line of the page "
                               "at this width, so that lines inside a block can be told apart.")
                    .arg(i));
        // The blank line parts the blocks, so block i is the one that begins "Block i" and indices
        // in the tests match the words on screen.
        return blocks.join(u"\n\n");
    }

    /// A window 800 by 600 that the editor fills.
    void open()
    {
        window = std::make_unique<QWidget>();
        DeskThemeScope::install(window.get(), DeskColors::light());
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        editor = new ScriptDocumentEditor({.text = text(), .liveSignal = signal.get(), .timers = clock}, {},
                                          window.get());
        layout->addWidget(editor);
        window->resize(800, 600);
        window->show();
        // A fatal assertion needs a void function and leaves open() alone, not the test that
        // called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        frame();
    }

    /// Lets the page lay out and what waits for the frame run.
    static void frame()
    {
        // Handling one round of events can queue more, such as work put off until after layout,
        // hence several rounds. The virtual clock does not move here.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

    void goLive(int word)
    {
        // The word is set before the bind, so the read already stands there when the signal meets
        // the session.
        session.word = word;
        signal->bind(1, &session);
        frame();
    }

    void setStation(bool on)
    {
        // Changes a copy of the present inputs, so the text, signal and timers stay as they are.
        // No frame runs here, which lets a test check what happens at once.
        ScriptDocumentInputs inputs = editor->inputs();
        inputs.stationActive = on;
        editor->setInputs(std::move(inputs));
    }

    /// Scrolls as a wheel over the page does: `pixels` below 0 moves the
    /// text up (the page down).
    void wheel(int pixels)
    {
        // With one line per wheel step and a single step of 1, 120 units of angle are one pixel:
        // wheel(-150) sends -18000 and moves the bar by +150.
        bar()->setSingleStep(1);
        const QPointF at(400, 300);
        QWheelEvent event(at, editor->viewport()->mapToGlobal(at), QPoint(), QPoint(0, pixels * 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(editor->viewport(), &event);
    }

    /// Ends the running glide or reveal where it is going.
    void finishScroll()
    {
        // A scroll that waits for the frame has to start before it can be ended. Setting the time
        // to the full duration puts the animation on its last value and stops it.
        frame();
        QVariantAnimation *animation = follow().scrollAnimation();
        if (animation->state() == QAbstractAnimation::Running)
            animation->setCurrentTime(animation->duration());
        frame();
    }

    DocLiveRead &liveRead() const { return editor->liveRead(); }
    DocPageFollow &follow() const { return editor->follow(); }
    DocPage *page() const { return editor->page(); }
    QScrollBar *bar() const { return editor->verticalScrollBar(); }
    int viewHeight() const { return editor->viewport()->height(); }
    double readingLine() const { return viewHeight() * ReadFollowMachine::readingLineShare; }
    const QList<qsizetype> &counts() const { return liveRead().wordCounts(); }
    int wordOf(qsizetype block) const { return int(firstWordOf(counts(), block)); }

    // The page is moved inside the viewport as it scrolls, so adding its y turns page coordinates
    // into viewport ones.
    int screenTopOf(qsizetype block) const { return page()->bodyRect(block).top() + page()->y(); }
    QRect rowOnScreen(qsizetype block) const
    {
        return page()->rowRect(editor->model().block(block).serial()).translated(0, page()->y());
    }
    /// The middle of the on-air word's text line, in the viewport.
    double onAirLineMiddleOnScreen() const
    {
        // Goes from the read's place to a character offset in the block, and from there to the
        // laid-out line holding it. Without a place or a line the result is -1, which is nowhere
        // near the reading line.
        const std::optional<OnAirPlace> place = liveRead().place();
        if (!place)
            return -1;
        const DocBlock &block = editor->model().block(place->block);
        const std::optional<BodyTextLine> line = page()->bodyLineOf(
            place->block, charOffsetOfWord(spokenWordsOf(block), place->word));
        if (!line)
            return -1;
        return screenTopOf(place->block) + BodyStyle::verticalInset + line->top + line->height / 2;
    }

    // The chips and lines are looked up by object name under the viewport, not under the page, so
    // the lookup still works after the page is replaced.
    QWidget *backChip() const
    {
        return editor->viewport()->findChild<QWidget *>(QStringLiteral("station-back-to-line"));
    }
    JumpToLiveChip *jumpChip() const
    {
        return editor->viewport()->findChild<JumpToLiveChip *>(QStringLiteral("editor-jump-to-live"));
    }
    QWidget *leadLine() const
    {
        return editor->viewport()->findChild<QWidget *>(QStringLiteral("editor-lead-line"));
    }
};

} // namespace kestrovale
