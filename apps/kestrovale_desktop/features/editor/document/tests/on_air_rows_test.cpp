// The rows of the document editor over a live read, on a shown window:
// the on-air tint, the dimming of spoken rows, the line and the voice
// word, the gutter's controls and the station's choice and actions.
#include "kestrovale/editor_model/testing/fake_live_read.h"

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/block_field.h"
#include "kestrovale/editor/doc_live_read.h"
#include "kestrovale/editor/doc_page.h"
#include "kestrovale/editor/keys.h"
#include "kestrovale/editor/marker_row.h"
#include "kestrovale/editor/script_document_editor.h"
#include "kestrovale/editor_model/doc_model.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace kestrovale;
using kestrovale::testing::FakeLiveReadSession;
using kestrovale::testing::FakeLiveVoiceSource;
using kestrovale::testing::VirtualClock;
using kestrovale::testing::waitUntil;
using namespace Qt::StringLiterals;

namespace {

// Two words, one word, three words; `open` adds a blank fourth block.
const QString fourBlocks = u"one two\n\nthree\n\nfour five six"_s;

// A test sets a word on the session, lets the signal tell the editor, and then looks at the rows.
// Word numbers run through the whole text, while row numbers count blocks.
struct OnAirRowsTest : ::testing::Test {
    // Bound before an editor exists, so open already finds a read in progress unless the test
    // marks the session as ended first.
    OnAirRowsTest() { signal.bind(1, &session); }

    void open(const QString &text, bool station = false, bool readOnly = false)
    {
        window = std::make_unique<QWidget>();
        DeskThemeScope::install(window.get(), colors);
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        editor = new ScriptDocumentEditor(inputs(text, station, readOnly), {}, window.get());
        layout->addWidget(editor);
        // The blank block is added through the model and not by the text. A read-only editor goes
        // without it and has three blocks.
        if (text == fourBlocks && !readOnly)
            editor->model().addParagraph();
        window->resize(800, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        settle();
    }
    // Built anew on each call, so a test can pass setInputs the same text with only the station
    // flag changed.
    ScriptDocumentInputs inputs(const QString &text, bool station, bool readOnly)
    {
        return {.text = text,
                .readOnly = readOnly,
                .formatting = false,
                .onChanged = [](const QString &, bool) {},
                .onLaunch = [this](qsizetype index) { launches.append(index); },
                .liveSignal = &signal,
                .stationActive = station};
    }
    void settle()
    {
        // A settled page may still have events posted to it, so these are run before a test looks
        // at the widgets.
        ASSERT_TRUE(waitUntil([this] { return page()->settled(); }));
        QCoreApplication::processEvents();
    }
    /// Every fade that runs, moved to its end.
    void endFades()
    {
        // Jumps each running fade to its last moment, so no test waits for real time. Rows without
        // a fade return null and are passed over.
        for (qsizetype i = 0; i < model().blockCount(); ++i) {
            if (QVariantAnimation *fade = page()->rowFade(model().block(i).serial()))
                fade->setCurrentTime(fade->duration());
        }
    }
    // In the four blocks, words 0 and 1 are block 0, word 2 is block 1 and words 3 to 5 are block
    // 2. The session has to be told after the change, as setting the word alone sends nothing.
    void readAt(int word)
    {
        session.word = word;
        session.tell();
        settle();
    }
    DocModel &model() const { return editor->model(); }
    DocPage *page() const { return editor->page(); }
    // Skips hidden widgets of the same name, so null means that nothing with this key can be seen.
    // It does not prove that no such widget exists.
    QWidget *keyed(const QString &key) const
    {
        for (QWidget *child : page()->findChildren<QWidget *>(key)) {
            if (child->isVisible())
                return child;
        }
        return nullptr;
    }
    QColor windowColor() const { return QColor::fromRgba(colors.window); }
    // Works in fractions of one: a ground of 1.0 under 0.2 at 0.05 gives 0.95 + 0.01 = 0.96. Calls
    // can be nested to lay one tint over another.
    QColor over(const QColor &ground, QRgb color, double alpha) const
    {
        const QColor top = QColor::fromRgba(color);
        return QColor::fromRgbF(float(ground.redF() * (1 - alpha) + top.redF() * alpha),
                                float(ground.greenF() * (1 - alpha) + top.greenF() * alpha),
                                float(ground.blueF() * (1 - alpha) + top.blueF() * alpha));
    }
    /// The darkest grey level inside the rectangle of the page's image.
    static int darkest(const QImage &image, const QRect &rect)
    {
        // Starts at white, so an empty rectangle gives 255. The loops include the last row and
        // column, because QRect's bottom and right lie inside the rectangle.
        int level = 255;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x)
                level = std::min(level, qGray(image.pixel(x, y)));
        }
        return level;
    }
    /// How much darker than the page's ground the rectangle is, in all.
    double ink(const QImage &image, const QRect &rect) const
    {
        // Measured against the plain window colour, so a tint on the row would count as ink as
        // well. Dividing two sums over the same rectangle gives the opacity of what is painted
        // there.
        const int ground = qGray(windowColor().rgb());
        double sum = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            // Pixels lighter than the ground count as nothing, so they cannot cancel dark ones.
            for (int x = rect.left(); x <= rect.right(); ++x)
                sum += std::max(0, ground - qGray(image.pixel(x, y)));
        }
        return sum;
    }
    QImage grabPage() const
    {
        QImage image = page()->grab().toImage();
        // A grab is in device pixels. Scaling it back to the page's own size lets the page's
        // rectangles be used on the image directly.
        return image.scaled(page()->size());
    }

    DeskColors colors = DeskColors::light();
    // The clock is made in place and not kept, so the tests here do not advance it.
    LiveReadingSignal signal{std::make_shared<VirtualClock>()};
    // Six words in all, with the blocks starting at words 0, 2 and 3. The blank fourth block adds
    // no word.
    FakeLiveReadSession session{6, {0, 2, 3}};
    // Declared after the signal and the session, so it is destroyed before them, and the editor
    // goes while both are still there.
    std::unique_ptr<QWidget> window;
    ScriptDocumentEditor *editor = nullptr;
    QList<qsizetype> launches;
};

// Checks the channels one by one without stopping at the first miss, so a failure shows each
// channel that is off.
void expectNear(const QColor &seen, const QColor &wanted, int tolerance = 3)
{
    EXPECT_NEAR(seen.red(), wanted.red(), tolerance)
        << seen.name().toStdString() << " " << wanted.name().toStdString();
    EXPECT_NEAR(seen.green(), wanted.green(), tolerance) << seen.name().toStdString();
    EXPECT_NEAR(seen.blue(), wanted.blue(), tolerance) << seen.name().toStdString();
}

} // namespace

TEST_F(OnAirRowsTest, TheFieldOnTheOnAirRowLetsTheTintThrough)
{
    open(fourBlocks);
    // The field stands on the current block, so this puts it on the row that is about to go on
    // air.
    model().setCurrent(model().block(2).serial());
    settle();
    readAt(3); // "four", block 2
    endFades();
    const QRect field = page()->field()->geometry();
    // Without this check the colour below could be taken from another row. A field that painted a
    // background of its own would hide the tint there.
    ASSERT_TRUE(page()->rowRect(model().block(2).serial()).contains(field.center()));
    // Right of the short text, inside the field.
    expectNear(grabPage().pixelColor(field.left() + field.width() * 3 / 4, field.center().y()),
               over(windowColor(), colors.accent, 0.05));
}

TEST_F(OnAirRowsTest, TheOnAirRowIsTintedAndSpokenRowsFadeToFortyPercent)
{
    open(fourBlocks);
    // The field on the last block, so the spoken first block is painted.
    model().setCurrent(model().block(3).serial());
    settle();
    // Taken before the read starts, as the measure for the dimmed text later.
    const QImage plain = grabPage();
    const int inkBefore = darkest(plain, page()->bodyRect(0));
    const quint64 first = model().block(0).serial();
    EXPECT_EQ(page()->rowOpacity(first), 1.0);

    readAt(3); // "four", block 2
    // Word 3 leaves blocks 0 and 1 behind the read. Block 3 is still to come and already at full
    // opacity, so it has nothing to fade.
    ASSERT_NE(page()->rowFade(first), nullptr) << "the spoken row fades";
    EXPECT_EQ(page()->rowFade(model().block(3).serial()), nullptr) << "a row coming up does not";
    endFades();
    EXPECT_EQ(page()->rowFade(first), nullptr);
    EXPECT_DOUBLE_EQ(page()->rowOpacity(first), 0.4);
    EXPECT_DOUBLE_EQ(page()->rowOpacity(model().block(2).serial()), 1.0);

    const QImage live = grabPage();
    const QRect onAir = page()->rowRect(model().block(2).serial());
    // Beside the text, inside the rounded corners.
    expectNear(live.pixelColor(onAir.right() - 8, onAir.center().y()),
               over(windowColor(), colors.accent, 0.05));
    // The row after the one on air must show the bare window colour, which proves that the tint
    // ends with its own row.
    expectNear(live.pixelColor(page()->rowRect(model().block(3).serial()).right() - 40,
                               page()->bodyRect(3).top() + 1),
               windowColor());
    const int inkAfter = darkest(live, page()->bodyRect(0));
    const int ground = qGray(windowColor().rgb());
    // At 40 percent the text keeps 0.4 of its distance from the ground. With a ground of 250 and
    // text at 50, the darkest level becomes 250 - 80 = 170.
    EXPECT_NEAR(inkAfter, ground - 0.4 * (ground - inkBefore), 12) << "before " << inkBefore;

    // A move inside the on-air block touches no row's look; a move back
    // one block only that block's.
    readAt(5);
    // Word 5 is still in block 2, so the block before it keeps its look and starts no new fade.
    EXPECT_EQ(page()->rowFade(model().block(1).serial()), nullptr);
    readAt(2);
    EXPECT_EQ(page()->rowFade(first), nullptr) << "still spoken";
    // Word 2 is block 1 itself, which is now on air instead of spoken and so has to come back to
    // full opacity.
    ASSERT_NE(page()->rowFade(model().block(1).serial()), nullptr);
    endFades();
    EXPECT_DOUBLE_EQ(page()->rowOpacity(model().block(1).serial()), 1.0);

    // The read leaves: the rows come back.
    session.isEnded = true;
    session.tell();
    settle();
    endFades();
    EXPECT_DOUBLE_EQ(page()->rowOpacity(first), 1.0);
}

TEST_F(OnAirRowsTest, TheRowBeingTypedInIsNotDimmed)
{
    open(fourBlocks);
    model().setCurrent(model().block(0).serial());
    settle();
    page()->field()->setFocus();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(waitUntil([this] { return page()->field()->hasFocus(); }));
    // Block 0 is spoken now and would dim like the others. Only the focus in its field holds it at
    // full opacity.
    readAt(3);
    endFades();
    EXPECT_DOUBLE_EQ(page()->rowOpacity(model().block(0).serial()), 1.0);

    // Another window taking the focus leaves the field the focus of its own.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    // Here hasFocus turns false because the window is no longer active, not because the focus
    // moved to another widget. The row must tell the two apart.
    ASSERT_TRUE(waitUntil([this] { return !page()->field()->hasFocus(); }));
    endFades();
    EXPECT_DOUBLE_EQ(page()->rowOpacity(model().block(0).serial()), 1.0);
}

TEST_F(OnAirRowsTest, TheFieldOfASpokenRowFadesWithoutTheFocusAndComesBackWithIt)
{
    open(fourBlocks);
    model().setCurrent(model().block(0).serial());
    settle();
    // Activates the window as well as the field, since the focus does not count in an inactive
    // window. It returns the outcome so that the caller can assert on it.
    const auto focusField = [this] {
        QApplication::setActiveWindow(window.get());
        page()->field()->setFocus();
        return waitUntil([this] { return page()->field()->hasFocus(); });
    };
    // The caret's ink would count only while focused.
    page()->field()->setCursorWidth(0);
    ASSERT_TRUE(focusField());
    readAt(3);
    endFades();
    const QRect body = page()->bodyRect(0);
    // Full strength is measured with the read already on, so both sides of the later ratios
    // include the same row state apart from the fade.
    const double full = ink(grabPage(), body);

    // This takes the focus away within the window, unlike a switch to another window, so the row
    // now dims.
    page()->field()->clearFocus();
    endFades();
    ASSERT_TRUE(page()->field()->isVisible());
    // The field is still shown, so its own text must be painted at 40 percent. The margin allows
    // for rounding in the antialiased edges.
    EXPECT_NEAR(ink(grabPage(), body) / full, 0.4, 0.06);

    ASSERT_TRUE(focusField());
    endFades();
    EXPECT_NEAR(ink(grabPage(), body) / full, 1.0, 0.06);
}

TEST_F(OnAirRowsTest, TheVoiceWordIsWashedAndTheLineMarksItsTextLine)
{
    // One long block that wraps, then a short one.
    QString words;
    for (int i = 0; i < 60; ++i)
        words += u"word%1 "_s.arg(i);
    // Words 0 to 59 fill the long block and "end" is word 60, hence 61 words and block starts at 0
    // and 60.
    FakeLiveReadSession longRead{61, {0, 60}};
    // Binding again under the same number puts this session in place of the fixture's.
    signal.bind(1, &longRead);
    open(words.trimmed() + u"\n\nend"_s);
    // Moves the field to the short block, so the long one is painted by the page.
    model().setCurrent(model().block(1).serial());
    settle();
    QWidget *line = keyed(EditorKeys::onAirLine.toString());
    ASSERT_NE(line, nullptr);
    const QRect body = page()->bodyRect(0);
    const int firstTop = line->geometry().bottom();
    EXPECT_LT(std::abs(line->y() + 14 - (body.top() + 2 + 2)), 2) << "the first word: 2 from the body's top";
    EXPECT_EQ(keyed(EditorKeys::voiceWord.toString()), nullptr) << "no voice, no word box";

    FakeLiveVoiceSource voice;
    // Word 40 is far enough into the wrapped block to stand on a later text line than word 0,
    // which is what moves the line down.
    voice.next = 40;
    signal.setVoice(&voice);
    settle();
    QWidget *word = keyed(EditorKeys::voiceWord.toString());
    ASSERT_NE(word, nullptr);
    EXPECT_TRUE(body.contains(word->geometry().center()));
    EXPECT_GT(line->geometry().bottom(), firstTop) << "the line moves down with the voice word";
    EXPECT_LE(line->geometry().bottom(), word->geometry().top() + 2) << "and stands at the top of its line";
    // The box lies over the text, so it must let clicks through to what is beneath it.
    EXPECT_TRUE(word->testAttribute(Qt::WA_TransparentForMouseEvents));

    // The wash over the word's left edge, where no ink is.
    const QImage image = grabPage();
    // Two layers are expected here: the row's tint at 0.05 first, then the wash at 0.22 on top of
    // it.
    expectNear(image.pixelColor(word->geometry().left() + 1, word->geometry().center().y()),
               over(over(windowColor(), colors.accent, 0.05), colors.accent, 0.22), 4);
    // Taken with the voice at word 40. Moving it back to word 2 shifts the marks to another text
    // line and must not change the layout.
    const int height = page()->contentHeight();
    voice.next = 2;
    voice.tell();
    settle();
    EXPECT_EQ(page()->contentHeight(), height) << "the marks take no room";
}

TEST_F(OnAirRowsTest, PlainDotsLaunchAndLiveDotsReadFromTheirBlock)
{
    // Ended before open, so the page is first built without a live read.
    session.isEnded = true;
    open(fourBlocks);
    EXPECT_EQ(keyed(u"read-from-2"_s), nullptr) << "no live read: launch dots without keys";
    // The dot stands in the gutter, 3 under the top of a body without chips.
    const QRect body = page()->bodyRect(2);
    // Found by its place, halfway across the gutter, because the launch dots have no key to look
    // them up by.
    QWidget *launch = page()->childAt(body.left() - DocPage::gutterWidth / 2, body.top() + 3 + 12);
    ASSERT_NE(launch, nullptr);
    EXPECT_EQ(launch->toolTip(), u"Start prompter here"_s);
    QTest::mouseClick(launch, Qt::LeftButton);
    // A launch gets the block's index, while reading from a block seeks to a word. For this block
    // these are 2 and 3.
    EXPECT_EQ(launches, QList<qsizetype>{2});
    launches.clear();

    session.isEnded = false;
    session.tell();
    settle();
    QWidget *dot = keyed(u"read-from-2"_s);
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->toolTip(), u"Read from here"_s);
    QTest::mouseClick(dot, Qt::LeftButton);
    // The first two blocks hold 2 + 1 words, so the third starts at word 3.
    EXPECT_EQ(session.seeks, std::vector<int>{3}) << "the block's first word";
    session.seeks.clear();
    QWidget *blank = keyed(u"read-from-3"_s);
    ASSERT_NE(blank, nullptr);
    QTest::mouseClick(blank, Qt::LeftButton);
    EXPECT_TRUE(session.seeks.empty()) << "a blank block has nothing to read";
    // During a live read the dots must not launch either, so this list stays empty after both
    // clicks.
    EXPECT_TRUE(launches.isEmpty());
}

TEST_F(OnAirRowsTest, StationNumbersSelectAndTheActionsReadOrOpenTheBlock)
{
    open(fourBlocks, true);
    DocLiveRead &live = editor->liveRead();
    // Measured before a block is chosen. The actions add to the height, and it has to return to
    // exactly this value when they go.
    const int heightWithout = page()->contentHeight();
    EXPECT_EQ(keyed(u"read-from-0"_s), nullptr);
    EXPECT_FALSE(page()->trash()->isVisible()) << "no trash in the station";
    EXPECT_FALSE(page()->field()->isVisible()) << "station blocks are read, not typed in";
    QWidget *number = keyed(u"station-block-2"_s);
    ASSERT_NE(number, nullptr);
    QTest::mouseClick(number, Qt::LeftButton);
    settle();
    EXPECT_EQ(live.selectedBlock(), 2);
    ASSERT_NE(keyed(EditorKeys::stationReadFromHere.toString()), nullptr);
    ASSERT_NE(keyed(EditorKeys::stationEditBlock.toString()), nullptr);
    EXPECT_GT(page()->contentHeight(), heightWithout) << "the actions stand under the body";

    // Spies on the request to follow the read again, which has to come once with the seek.
    QSignalSpy resume(&live, &DocLiveRead::resumeFollowWanted);
    QTest::mouseClick(keyed(EditorKeys::stationReadFromHere.toString()), Qt::LeftButton);
    settle();
    EXPECT_EQ(session.seeks, std::vector<int>{3});
    // Reading from the block also ends the choice, so its actions leave with it.
    EXPECT_EQ(live.selectedBlock(), std::nullopt);
    EXPECT_EQ(resume.count(), 1);
    EXPECT_EQ(keyed(EditorKeys::stationReadFromHere.toString()), nullptr);
    EXPECT_EQ(page()->contentHeight(), heightWithout);

    QTest::mouseClick(keyed(u"station-block-1"_s), Qt::LeftButton);
    settle();
    QTest::mouseClick(keyed(EditorKeys::stationEditBlock.toString()), Qt::LeftButton);
    settle();
    EXPECT_EQ(live.editBlock(), 1);
    EXPECT_EQ(keyed(EditorKeys::stationEditBlock.toString()), nullptr)
        << "the block open for editing has none";
    EXPECT_TRUE(page()->field()->isVisible());
    // The field is matched by serial, which shows that it stands on the block opened for editing
    // and not on the one that was current before.
    EXPECT_EQ(page()->field()->serial(), model().block(1).serial());

    // A second click on a chosen number lets it go.
    QTest::mouseClick(keyed(u"station-block-0"_s), Qt::LeftButton);
    // The click before this one chose the block and this one lets it go. The edit of block 1 has
    // ended by then as well.
    QTest::mouseClick(keyed(u"station-block-0"_s), Qt::LeftButton);
    EXPECT_EQ(live.selectedBlock(), std::nullopt);
    EXPECT_EQ(live.editBlock(), std::nullopt);
}

TEST_F(OnAirRowsTest, AReadOnlyStationOnlyReadsFromTheChosenBlock)
{
    // Opened as station and read-only at once. Reading changes no text and stays on offer, while
    // editing does not.
    open(fourBlocks, true, true);
    QTest::mouseClick(keyed(u"station-block-0"_s), Qt::LeftButton);
    settle();
    EXPECT_NE(keyed(EditorKeys::stationReadFromHere.toString()), nullptr);
    EXPECT_EQ(keyed(EditorKeys::stationEditBlock.toString()), nullptr);
}

TEST_F(OnAirRowsTest, TheStationHasNoNewParagraphRowAndAddsMarkersOnlyToTheBlockOpenForEditing)
{
    open(fourBlocks);
    const auto below = [this] {
        const BlockRow &last = page()->rows().back();
        // In station mode the bottom slack stands in for the bottom inset.
        const int bottom = page()->bottomSlack() > 0 ? page()->bottomSlack() : DocPage::insetBottom;
        // What is left under the last row once the bottom space is taken off. That is the new
        // paragraph row in the plain editor and 0 in the station.
        return page()->contentHeight() - (last.y + last.height()) - bottom;
    };
    const quint64 current = model().currentSerial();
    EXPECT_EQ(below(), DocPage::newParagraphHeight);
    EXPECT_NE(page()->markerRow(current), nullptr) << "the current block offers its add buttons";

    // The same editor changes mode here instead of being opened again, so the serial taken above
    // still names its block.
    editor->setInputs(inputs(fourBlocks, true, false));
    settle();
    EXPECT_EQ(below(), 0);
    EXPECT_EQ(page()->markerRow(current), nullptr);
    // The live read takes an index, so the serial is looked up first.
    editor->liveRead().editBlockAt(model().indexOf(current));
    settle();
    EXPECT_NE(page()->markerRow(current), nullptr);
    QApplication::setActiveWindow(window.get());
    // The test never sets the focus itself. Opening a block for editing has to bring it to the
    // field once the window is active.
    ASSERT_TRUE(waitUntil([this] { return page()->field()->hasFocus(); }));

    // The edit ends with Escape, and the field goes with it.
    QTest::keyClick(page()->field(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(editor->liveRead().editBlock(), std::nullopt);
    EXPECT_FALSE(page()->field()->isVisible());
}

TEST_F(OnAirRowsTest, WhileTheEditorLeadsTheColumnTakesNoPointerInput)
{
    open(fourBlocks);
    signal.lead(true);
    settle();
    ASSERT_TRUE(signal.leading());
    // Remembered before the click, which would otherwise be free to put the caret into another
    // block.
    const qsizetype current = model().currentIndex();
    QTest::mouseClick(page(), Qt::LeftButton, {}, page()->bodyRect(0).center());
    settle();
    EXPECT_EQ(model().currentIndex(), current) << "no caret";
    QWidget *dot = keyed(u"read-from-2"_s);
    ASSERT_NE(dot, nullptr);
    // Each widget on the column carries the attribute itself, so the dot, the field and the chips
    // are checked one by one.
    EXPECT_TRUE(dot->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(page()->field()->testAttribute(Qt::WA_TransparentForMouseEvents));
    MarkerRow *chips = page()->markerRow(model().currentSerial());
    ASSERT_NE(chips, nullptr);
    EXPECT_TRUE(chips->testAttribute(Qt::WA_TransparentForMouseEvents));

    signal.lead(false);
    settle();
    // The same dot and chip row are asked again, so leading has to switch the attribute on them
    // and not build new ones.
    EXPECT_FALSE(dot->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(chips->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(OnAirRowsTest, TheFieldsMenuReadsFromTheSelectionsStartDuringALiveRead)
{
    // Builds the field's menu, looks for the entry by its text and gives null when it is not
    // offered.
    const auto readItem = [this]() -> QAction * {
        std::unique_ptr<QMenu> menu(page()->field()->createMenu({}));
        for (QAction *action : menu->actions()) {
            if (action->text() == u"Read from here"_s) {
                // The menu is deleted on return and would take its actions along. Without a parent
                // the action survives, and the caller has to delete it.
                action->setParent(nullptr);
                return action;
            }
        }
        return nullptr;
    };
    session.isEnded = true;
    open(fourBlocks);
    model().setCurrent(model().block(2).serial());
    settle();
    EXPECT_EQ(readItem(), nullptr) << "no live read";

    session.isEnded = false;
    session.tell();
    settle();
    QTextCursor cursor = page()->field()->textCursor();
    cursor.setPosition(7); // in "five"
    cursor.setPosition(12, QTextCursor::KeepAnchor);
    page()->field()->setTextCursor(cursor);
    // Takes over the action that the lambda freed from its menu.
    std::unique_ptr<QAction> read(readItem());
    ASSERT_NE(read, nullptr);
    read->trigger();
    // Position 7 is inside "five", the second word of a block that starts at word 3, so the read
    // goes to word 4. The end of the selection, in "six", plays no part.
    EXPECT_EQ(session.seeks, std::vector<int>{4});
}

TEST_F(OnAirRowsTest, AStationBodyIsChosenByAClickAndOpenedByADoubleClick)
{
    open(fourBlocks, true);
    DocLiveRead &live = editor->liveRead();
    // The click goes to the page itself, as no field covers a station block that is not open for
    // editing.
    QTest::mouseClick(page(), Qt::LeftButton, {}, page()->bodyRect(1).center());
    settle();
    EXPECT_EQ(live.selectedBlock(), 1);
    EXPECT_FALSE(page()->field()->isVisible()) << "a click only chooses";

    QTest::mouseDClick(page(), Qt::LeftButton, {}, page()->bodyRect(2).center());
    settle();
    EXPECT_EQ(live.editBlock(), 2);
    // Opening a block also makes it the current one, which is what brings the field to it.
    EXPECT_EQ(model().currentIndex(), 2);
    EXPECT_TRUE(page()->field()->isVisible());
}

TEST_F(OnAirRowsTest, ARowSplitOffBeforeTheReadMovesTheOnAirMarksWithTheirBlock)
{
    open(fourBlocks);
    model().setCurrent(model().block(3).serial());
    readAt(3); // "four", block 2
    endFades();
    // Both offsets are 3, so nothing is cut out between the halves.
    ASSERT_TRUE(model().split(model().block(0).serial(), 3, 3)); // "one" and " two"
    settle();
    endFades();
    ASSERT_EQ(model().blockCount(), 5);
    // The split pushes "three" from index 1 to 2. The session still reports the old block starts
    // and is not told anything new, so the marks have to follow the blocks themselves.
    EXPECT_DOUBLE_EQ(page()->rowOpacity(model().block(2).serial()), 0.4) << "\"three\" is still spoken";
    QWidget *line = keyed(EditorKeys::onAirLine.toString());
    ASSERT_NE(line, nullptr);
    // "four five six" has moved from index 2 to 3, and the line must be found on that row.
    EXPECT_TRUE(page()->rowRect(model().block(3).serial()).contains(line->geometry().bottomLeft()));
}

TEST_F(OnAirRowsTest, TheChipsOfASpokenRowFadeWithIt)
{
    session.isEnded = true; // measured without a read, so without the tint
    open(u"##>2\nFirst words here\n\nThen more\n\nAnd the end"_s);
    // Makes the last block current, so the row above the first block is there only for its chip.
    model().setCurrent(model().block(2).serial());
    settle();
    MarkerRow *chips = page()->markerRow(model().block(0).serial());
    ASSERT_NE(chips, nullptr);
    // Measured once and used for all three pictures, so the fade must not move the chips.
    const QRect rect = chips->geometry();
    const double full = ink(grabPage(), rect);
    // The later checks divide by this value, so an empty picture has to stop the test here.
    ASSERT_GT(full, 0);
    session.isEnded = false;
    readAt(4); // "more", block 1
    endFades();
    EXPECT_NEAR(ink(grabPage(), rect) / full, 0.4, 0.06);
    session.isEnded = true;
    // The call is used to tell the editor that the session has ended, after which no row counts as
    // spoken.
    readAt(0);
    endFades();
    EXPECT_NEAR(ink(grabPage(), rect) / full, 1.0, 0.06);
}

TEST_F(OnAirRowsTest, WithReducedMotionSpokenRowsFadeAtOnce)
{
    KestrovaleMotion::setReduced(true);
    // The setting is shared by the whole process. The guard puts it back even when a failed ASSERT
    // leaves the test early, so later tests still see fades.
    const auto restore = qScopeGuard([] { KestrovaleMotion::setReduced(false); });
    open(fourBlocks);
    model().setCurrent(model().block(3).serial());
    settle();
    readAt(3);
    const quint64 first = model().block(0).serial();
    // No call to endFades comes before this, so the row must have reached 0.4 within readAt, with
    // no animation left running.
    EXPECT_EQ(page()->rowFade(first), nullptr);
    EXPECT_DOUBLE_EQ(page()->rowOpacity(first), 0.4);
}
