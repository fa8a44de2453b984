// The marker chips and the selection controller on a shown editor: chips
// added, typed into and left with the keyboard and pointer, previews and
// frames in place, and the colours they paint.
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/editor/block_field.h"
#include "kestrovale/editor/doc_page.h"
#include "kestrovale/editor/marker_row.h"
#include "kestrovale/editor/script_document_editor.h"
#include "kestrovale/editor_model/doc_model.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace kestrovale;
using kestrovale::testing::waitUntil;
using namespace Qt::StringLiterals;

namespace {

// The largest difference in one channel, not a sum: (10, 20, 30) against (12, 15, 30) gives 5.
// Alpha is left out.
int distance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

// The opaque colour that results from painting one colour at the given strength over another. A
// channel of 200 under 100 at 0.12 gives 176 + 12 = 188. The alpha stored in the two inputs is
// ignored.
QColor blend(QRgb ground, QRgb over, qreal alpha)
{
    const QColor g = QColor::fromRgba(ground);
    const QColor o = QColor::fromRgba(over);
    const auto mix = [alpha](int a, int b) { return int(std::lround(a * (1 - alpha) + b * alpha)); };
    return QColor(mix(g.red(), o.red()), mix(g.green(), o.green()), mix(g.blue(), o.blue()));
}

struct MarkerChipsTest : ::testing::Test {
    std::unique_ptr<QWidget> window;
    ScriptDocumentEditor *editor = nullptr;
    QLineEdit *elsewhere = nullptr;
    // Belongs to the fixture and not to a window, so one controller can serve an editor, lose it
    // and meet the next one.
    ScriptSelectionController controller;
    // Read by open, so a test that wants another theme must set it first.
    DeskColors colors = DeskColors::light();
    // One entry for each formatted text the editor reports. Some tests rely on it staying empty,
    // and last() may be used only once something has been written.
    QStringList written;

    void open(const QString &text, bool readOnly = false)
    {
        window = std::make_unique<QWidget>();
        DeskThemeScope::install(window.get(), colors);
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        editor = new ScriptDocumentEditor(
            {.text = text,
             .readOnly = readOnly,
             .onFormatted = [this](const QString &raw, const ScriptFormat &) { written.append(raw); },
             .selectionController = &controller},
            {}, window.get());
        layout->addWidget(editor);
        // Where the focus goes when it leaves the editor (the assistant panel).
        elsewhere = new QLineEdit(window.get());
        // It sits in the same window as the editor, so the focus can leave the editor while the
        // window stays active.
        layout->addWidget(elsewhere);
        window->resize(800, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
        settle();
    }
    // Rows, chips and their places may be read only after this, as the page can still be laying
    // itself out after a change.
    void settle()
    {
        ASSERT_TRUE(waitUntil([this] { return editor->page()->settled(); }));
    }
    DocPage *page() const { return editor->page(); }
    DocModel &model() const { return editor->model(); }
    // Goes from the index to the block's serial, which is what the page keys its rows by. The
    // result is null when the block shows no row, and the index must be one the model has.
    MarkerRow *row(qsizetype index) const { return page()->markerRow(model().block(index).serial()); }
    // Chips and buttons that are not offered come back as null, so the target is checked before
    // its rectangle is used.
    void press(QWidget *target)
    {
        ASSERT_TRUE(target);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        settle();
    }
};

TEST_F(MarkerChipsTest, ATimeAddedTakesTheFocusIsTypedAndComesBackAsMinutesAndSeconds)
{
    open(u"Hello\n\nNext"_s);
    // The same row object is used to the end of the test, so adding a chip must not replace the
    // row.
    MarkerRow *markers = row(0);
    ASSERT_TRUE(markers) << "the current block offers its add buttons";
    EXPECT_EQ(row(1), nullptr) << "an unmarked block that is not current has no row";
    press(markers->addTimeButton());
    // A new time is written at once as 0:00, unlike a new cue, which writes nothing while it is
    // empty.
    EXPECT_EQ(written.last(), u"##>@0:00\nHello\n\nNext"_s);
    ASSERT_TRUE(markers->timeChip());
    QLineEdit *time = markers->timeChip()->field();
    ASSERT_TRUE(waitUntil([&] { return time->hasFocus(); })) << "the new chip opens";
    EXPECT_EQ(time->text(), u"0:00"_s);
    EXPECT_EQ(markers->addTimeButton(), nullptr);

    // With "0:00" selected, the first key replaces it. "1:5" then reads as one minute and five
    // seconds and is written as 1:05.
    time->selectAll();
    QTest::keyClicks(time, u"1:5"_s);
    EXPECT_EQ(written.last(), u"##>@1:05\nHello\n\nNext"_s);
    // «1» and «1:» do not read: the time read last and the marker stay.
    QTest::keyClick(time, Qt::Key_Backspace);
    EXPECT_EQ(time->text(), u"1:"_s);
    EXPECT_EQ(written.last(), u"##>@1:05\nHello\n\nNext"_s);
    QTest::keyClicks(time, u"5"_s);
    QTest::keyClick(time, Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return !time->hasFocus(); }));
    EXPECT_EQ(time->text(), u"1:05"_s) << "written back as m:ss when left";
    EXPECT_EQ(written.last(), u"##>@1:05\nHello\n\nNext"_s);
    // One minute and five seconds is 60 + 5 = 65 in the model.
    EXPECT_EQ(model().block(0).markers().anchor, std::chrono::seconds(65));
}

TEST_F(MarkerChipsTest, ATimeThatDoesNotReadGoesWhenItsFieldIsLeft)
{
    open(u"##>@0:30\nHello"_s);
    QLineEdit *time = row(0)->timeChip()->field();
    time->setFocus();
    time->selectAll();
    QTest::keyClicks(time, u"abc"_s);
    // Letters that do not read as a time leave the document as it was. The marker is dropped only
    // when the focus goes.
    EXPECT_TRUE(written.isEmpty());
    elsewhere->setFocus();
    settle();
    // The row itself stays, as this is the current block and still offers its add buttons. Only
    // the chip becomes null.
    ASSERT_TRUE(waitUntil([&] { return row(0)->timeChip() == nullptr; }));
    EXPECT_EQ(written.last(), u"Hello"_s);
}

TEST_F(MarkerChipsTest, ACueLeftEmptyWritesNothingAndGoes)
{
    open(u"Hello"_s);
    MarkerRow *markers = row(0);
    press(markers->addCueButton());
    ASSERT_TRUE(markers->cueChip());
    ASSERT_TRUE(waitUntil([&] { return markers->cueChip()->field()->hasFocus(); }));
    EXPECT_TRUE(written.isEmpty()) << "an empty cue has no line";
    EXPECT_EQ(markers->cueChip()->field()->placeholderText(), u"Pause, look up, breathe…"_s);
    QTest::keyClick(markers->cueChip()->field(), Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return markers->cueChip() == nullptr; }));
    // The loop also passes when nothing was written. What it rules out is a write that carried a
    // marker line for the empty cue.
    for (const QString &text : std::as_const(written))
        EXPECT_FALSE(text.contains(u"##>"_s)) << text.toStdString();
    // An empty cue must be no cue at all in the model, not an empty string.
    EXPECT_EQ(model().block(0).markers().hint, std::nullopt);
}

TEST_F(MarkerChipsTest, ACueIsWrittenTrimmedAsItIsTyped)
{
    open(u"Hello"_s);
    MarkerRow *markers = row(0);
    press(markers->addCueButton());
    QLineEdit *cue = markers->cueChip()->field();
    QTest::keyClicks(cue, u" Look up "_s);
    // The text has nine characters. The outer spaces count as keystrokes too, though trimming
    // keeps them out of the written line.
    EXPECT_EQ(written.size(), 9) << "one write per keystroke";
    EXPECT_EQ(written.last(), u"##>\"Look up\"\nHello"_s);
    // The width is held between 70 and 320. Sixty more letters have to widen the field without
    // pushing it past the upper bound.
    const int wide = cue->width();
    EXPECT_GE(wide, 70);
    QTest::keyClicks(cue, QString(60, u'x'));
    EXPECT_GT(cue->width(), wide) << "the field grows with its text";
    EXPECT_LE(cue->width(), 320);
}

TEST_F(MarkerChipsTest, AReaderChipRemovedDropsItsLine)
{
    // The marker line belongs to the second block, while the first one is current. So this row
    // exists only because of its chip, and goes when the chip is removed.
    open(u"First\n\n##>2\nHello"_s);
    MarkerRow *markers = row(1);
    ASSERT_TRUE(markers && markers->readerChip());
    EXPECT_EQ(markers->addCueButton(), nullptr) << "add buttons only on the current block";
    press(markers->readerChip()->removeButton());
    EXPECT_EQ(written.last(), u"First\n\nHello"_s);
    ASSERT_TRUE(waitUntil([&] { return row(1) == nullptr; })) << "no marker left, not current: no row";
}

TEST_F(MarkerChipsTest, AReadOnlyEditorOffersNoRemoveNoAddAndNoTyping)
{
    // One marker of each kind: reader, cue, time and optional. All four chips must still be shown,
    // since the checks below reach through them without testing for null.
    open(u"##>2\n##>\"Go\"\n##>@0:30\n##>?\nHello"_s, true);
    MarkerRow *markers = row(0);
    ASSERT_TRUE(markers);
    EXPECT_EQ(markers->readerChip()->removeButton(), nullptr);
    EXPECT_EQ(markers->optionalChip()->removeButton(), nullptr);
    EXPECT_EQ(markers->cueChip()->removeButton(), nullptr);
    EXPECT_EQ(markers->timeChip()->removeButton(), nullptr);
    EXPECT_TRUE(markers->cueChip()->field()->isReadOnly());
    EXPECT_TRUE(markers->timeChip()->field()->isReadOnly());
    EXPECT_EQ(markers->addCueButton(), nullptr);
    EXPECT_EQ(markers->addTimeButton(), nullptr);
    EXPECT_EQ(markers->addOptionalButton(), nullptr);
    EXPECT_EQ(controller.captureTarget(), nullptr);
}

TEST_F(MarkerChipsTest, ChipsPaintTheirGroundAndBorderInTheirColour)
{
    for (const DeskColors &theme : {DeskColors::light(), DeskColors::dark()}) {
        // Set before open, which installs the theme on a new window for each pass of the loop.
        colors = theme;
        open(u"##>\"Go\"\nHello"_s);
        MarkerChip *chip = row(0)->cueChip();
        // The page is grabbed instead of the chip, because the chip's colours are translucent and
        // only mean something over the ground behind them.
        const QPoint at = chip->mapTo(page(), QPoint(0, 0));
        const QImage image = page()->grab(QRect(at, chip->size())).toImage();
        const qreal scale = image.devicePixelRatio();
        // A grabbed image is in device pixels, so at a ratio of 2 the point (4, 14) is read at (8,
        // 28).
        const auto pixel = [&](int x, int y) { return image.pixelColor(int(x * scale), int(y * scale)); };
        EXPECT_LE(distance(pixel(4, 14), blend(theme.window, ChipColors::orange, 0.12)), 3)
            << "ground: " << pixel(4, 14).name().toStdString();
        // Halfway along the topmost pixel row, away from the corners. The tolerance is wider than
        // for the ground.
        EXPECT_LE(distance(pixel(chip->width() / 2, 0), blend(theme.window, ChipColors::orange, 0.28)), 10)
            << "border: " << pixel(chip->width() / 2, 0).name().toStdString();
    }
}

TEST_F(MarkerChipsTest, APreviewStandsInPlaceOfTheBodyInItsColoursWhileItsTextIsThere)
{
    open(u"A good day to you\n\nNext"_s);
    QTextCursor cursor = page()->field()->textCursor();
    page()->field()->setFocus();
    cursor.setPosition(2);
    // Positions 2 to 6 cover "good" in "A good day". The focus then leaves before the capture, so
    // the controller has to work from the kept selection.
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    page()->field()->setTextCursor(cursor);
    elsewhere->setFocus();
    const ScriptEditTargetHandle target = controller.captureTarget();
    ASSERT_TRUE(target) << "the selection survives the focus going elsewhere";
    EXPECT_EQ(target->text(), u"good"_s);

    // "good day" gives way to "splendid evening", while the rest of the block stays. That puts
    // removed, added and unchanged words into one picture, one colour for each check below.
    controller.previewTarget(*target, u"good day"_s, u"splendid evening"_s);
    settle();
    const quint64 serial = model().block(0).serial();
    ASSERT_TRUE(page()->showsPreview(serial));
    EXPECT_FALSE(page()->field()->isVisible()) << "a previewed block cannot be typed in";

    const QImage image = page()->grab(page()->bodyRect(0)).toImage();
    // One pixel within 24 of the wanted colour in every channel is enough. Antialiasing leaves few
    // pixels of a glyph in its exact colour.
    const auto holds = [&](QRgb wanted) {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (distance(image.pixelColor(x, y), QColor::fromRgba(wanted)) <= 24)
                    return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(holds(colors.accent)) << "added words";
    EXPECT_TRUE(holds(colors.text2)) << "unchanged words";
    EXPECT_TRUE(holds(colors.text3)) << "removed words";

    // The target is still just "good", not the longer text of the preview, so "day" stays in the
    // result.
    ASSERT_TRUE(controller.applyTarget(*target, u"fine"_s));
    settle();
    EXPECT_EQ(written.last(), u"A fine day to you\n\nNext"_s);
    EXPECT_FALSE(page()->showsPreview(serial)) << "its text has gone: the block shows its field";
    EXPECT_TRUE(page()->field()->isVisible());
    // The undo brings the previewed words back, so the preview is cleared before it.
    controller.clearPreview();
    ASSERT_TRUE(controller.undoTarget(*target));
    EXPECT_EQ(written.last(), u"A good day to you\n\nNext"_s);
}

TEST_F(MarkerChipsTest, TheControllerOutlivesTheEditorAndHandsItsFrameToTheNext)
{
    open(u"One\n\nTwo"_s);
    controller.highlightContaining(u"Two"_s);
    EXPECT_EQ(page()->highlighted(), model().block(1).serial());
    // From here until the next open the editor pointer is stale, and only the controller may be
    // asked.
    window.reset();
    EXPECT_EQ(controller.attached(), nullptr) << "the editor detached as it went";
    EXPECT_EQ(controller.raw(), std::nullopt);
    open(u"One\n\nTwo"_s);
    // The new editor attaches itself through its inputs. The test makes no call on the controller
    // for it.
    EXPECT_EQ(controller.attached(), editor);
    EXPECT_EQ(controller.raw(), u"One\n\nTwo"_s);
    EXPECT_EQ(page()->highlighted(), controller.highlighted()) << "kept, though it names no block here";
}

} // namespace
