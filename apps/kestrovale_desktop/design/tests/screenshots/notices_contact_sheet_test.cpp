// Screenshots of transient notices in the desk look (each tone, the action
// beside and below the message, a sticky notice with its close button, a life
// bar part-way), a scrolling sheet notice and the thinking text's band, in both
// palettes, checked pixel by pixel and put together as one contact sheet
// (docs/design/notices.png is a copy of the one this writes).

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/notices/kestrovale_notice.h"
#include "kestrovale/design/notices/kestrovale_sheet_notice.h"
#include "kestrovale/design/notices/kestrovale_thinking_text.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/notice_style/desk_notice_style.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using kestrovale::testing::VirtualClock;

namespace {

constexpr double ratio = 2.0;

struct NoticeShot {
    QString caption;
    int width = 520;
    int height = 96;
    QString text;
    NoticeTone tone = NoticeTone::info;
    std::optional<QString> action;
    bool screenReader = false;
    std::chrono::milliseconds shownFor = 380ms;
};

/// One window's bottom with one notice on it.
struct Stage {
    std::unique_ptr<QWidget> root;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    KestrovaleNoticeHost *host = nullptr;
    QString caption;

    KestrovaleNotice *capsule() const { return host->capsuleOf(*host->model()->current()); }
    /// The capsule in the root's coordinates.
    QRectF capsuleRect() const { return capsule()->capsuleRect().translated(capsule()->pos()); }
    NoticeCapsuleLayout layout() const { return capsule()->capsuleLayout(); }
    KestrovaleNoticeStyle style() const { return host->model()->entry(*host->model()->current())->style; }
};

Stage noticeStage(const DeskColors &colors, const NoticeShot &shot)
{
    Stage stage;
    stage.caption = shot.caption;
    stage.root = std::make_unique<QWidget>();
    DeskThemeScope::install(stage.root.get(), colors);
    stage.root->setAutoFillBackground(true);
    stage.root->resize(shot.width, shot.height);
    const bool screenReader = shot.screenReader;
    stage.host = installDeskNoticeHost(stage.root.get(),
                                       {.clock = stage.clock,
                                        .timers = stage.clock,
                                        .screenReaderActive = [screenReader] { return screenReader; },
                                        .reducedMotion = [] { return false; }});
    std::optional<KestrovaleNoticeAction> action;
    if (shot.action)
        action = KestrovaleNoticeAction{*shot.action, [] {}};
    showKestrovaleNotice(stage.root.get(), shot.text, shot.tone, action);
    stage.clock->advance(shot.shownFor);
    return stage;
}

QImage render(QWidget *widget)
{
    QImage image((QSizeF(widget->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget->render(&image);
    image.setDevicePixelRatio(1.0);
    return image;
}

QRgb pixelAt(const QImage &image, QPointF logical)
{
    return image.pixel(int(logical.x() * ratio), int(logical.y() * ratio));
}

::testing::AssertionResult near(QRgb actual, QRgb expected, int tolerance = 2)
{
    if (std::abs(qRed(actual) - qRed(expected)) <= tolerance
        && std::abs(qGreen(actual) - qGreen(expected)) <= tolerance
        && std::abs(qBlue(actual) - qBlue(expected)) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << actual << " is not " << expected;
}

bool hasPixelNear(const QImage &image, const QRectF &logical, QRgb wanted, int tolerance)
{
    const QRect box = QRectF(logical.topLeft() * ratio, logical.size() * ratio).toAlignedRect()
        & image.rect();
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (near(image.pixel(x, y), wanted, tolerance))
                return true;
    return false;
}

/// How far the life bar reaches along the capsule's bottom, 0 to 1: up to its
/// last pixel in the tone colour at 60 % opacity (the rounded corners clip the row).
double lifeBarShare(const Stage &stage, const QImage &image)
{
    const QRectF capsule = stage.capsuleRect();
    const auto entry = stage.host->model()->entry(*stage.host->model()->current());
    const QColor tone = QColor::fromRgba(stage.style().toneColor(entry->tone));
    const QRgb bar = compositeOver(withOpacity(tone.rgb(), 0.6 * tone.alphaF()), stage.style().capsuleColor);
    // Above the rim, inside the 2.5-pixel bar.
    const int y = int((capsule.bottom() - 1.75) * ratio);
    const int left = int(capsule.left() * ratio), right = int(capsule.right() * ratio);
    int last = left;
    for (int x = left; x < right; ++x)
        if (near(image.pixel(x, y), bar, 6))
            last = x + 1;
    return double(last - left) / double(right - left);
}

QList<NoticeShot> noticeShots()
{
    return {
        {.caption = u"Success"_s, .text = u"Script saved"_s, .tone = NoticeTone::success},
        {.caption = u"Error"_s,
         .text = u"Could not open “Quarterly update.docx”"_s,
         .tone = NoticeTone::error},
        {.caption = u"Warning"_s,
         .text = u"The microphone is in use by another app"_s,
         .tone = NoticeTone::warning},
        {.caption = u"Info"_s, .text = u"Voice following paused"_s, .tone = NoticeTone::info},
        {.caption = u"Action beside the message"_s,
         .text = u"Moved “Keynote” to the trash"_s,
         .action = u"Undo"_s},
        {.caption = u"Action below the message"_s,
         .width = 270,
         .height = 140,
         .text = u"Moved “Keynote draft 3” to the trash"_s,
         .action = u"Undo"_s},
        {.caption = u"Sticky under a screen reader, with its close button"_s,
         .text = u"Moved “Keynote” to the trash"_s,
         .action = u"Undo"_s,
         .screenReader = true},
        {.caption = u"Life bar half-way"_s,
         .text = u"Copied to the clipboard"_s,
         .tone = NoticeTone::success,
         .shownFor = 2000ms},
    };
}

/// A card holding a sheet notice of ten lines, scrolled a little.
struct SheetStage {
    std::unique_ptr<QWidget> root;
    KestrovaleSheetNotice *notice = nullptr;
};

SheetStage sheetStage(const DeskColors &colors)
{
    SheetStage stage;
    stage.root = std::make_unique<QWidget>();
    DeskThemeScope::install(stage.root.get(), colors);
    installPackageColors(stage.root.get(), colors.panel);
    stage.root->setAutoFillBackground(true);
    stage.root->resize(520, 130);
    stage.notice = new KestrovaleSheetNotice(stage.root.get());
    stage.notice->setGeometry(16, 0, 488, 0);
    QStringList lines;
    for (int i = 1; i <= 10; ++i)
        lines.append(u"Step %1 of pairing: waiting for the phone to answer"_s.arg(i));
    stage.notice->setNotice(lines.join(u'\n'), NoticeTone::warning, 1);
    stage.notice->sizeAnimation()->setCurrentTime(220);
    stage.notice->pulseAnimation()->setCurrentTime(280);
    stage.notice->setScrollPosition(15 * 1.3);
    stage.root->resize(520, stage.notice->height() + 16);
    return stage;
}

/// The thinking text with its band in the middle.
struct ThinkingStage {
    std::unique_ptr<QWidget> root;
    KestrovaleThinkingText *text = nullptr;
};

ThinkingStage thinkingStage(const DeskColors &colors)
{
    ThinkingStage stage;
    stage.root = std::make_unique<QWidget>();
    DeskThemeScope::install(stage.root.get(), colors);
    stage.root->setAutoFillBackground(true);
    QFont font = QApplication::font();
    setLogicalPixelSize(font, 22);
    font.setWeight(QFont::DemiBold);
    stage.text = new KestrovaleThinkingText(u"Writing a title for this script…"_s, font, colors.text3,
                                            colors.ink(colors.accent), stage.root.get());
    stage.text->resize(stage.text->sizeHint());
    stage.text->move(16, 12);
    stage.root->resize(520, stage.text->height() + 24);
    stage.text->sweep()->setCurrentTime(900);
    return stage;
}

DeskColors paletteOf(Brightness brightness)
{
    return brightness == Brightness::dark ? DeskColors::dark() : DeskColors::light();
}

class NoticeScreenshotTest : public ::testing::TestWithParam<Brightness>
{};

TEST_P(NoticeScreenshotTest, EachToneDrawsItsIconOnThePopoverCapsule)
{
    const DeskColors colors = paletteOf(GetParam());
    for (const NoticeShot &shot : noticeShots().mid(0, 4)) {
        const Stage stage = noticeStage(colors, shot);
        const QImage image = render(stage.root.get());
        const QRectF capsule = stage.capsuleRect();
        EXPECT_TRUE(near(pixelAt(image, {capsule.center().x(), capsule.top() + 5}), colors.popover))
            << qPrintable(shot.caption);
        EXPECT_TRUE(near(pixelAt(image, {4, 4}), colors.window)) << qPrintable(shot.caption);
        EXPECT_NEAR(capsule.bottom(), shot.height - 16, 1.0);
        const QRectF icon = stage.layout().icon.translated(capsule.topLeft());
        EXPECT_EQ(icon.width(), 17);
        EXPECT_TRUE(hasPixelNear(image, icon,
                                 compositeOver(stage.style().toneColor(shot.tone), colors.popover), 12))
            << qPrintable(shot.caption);
        const QRectF message = stage.layout().message.translated(capsule.topLeft());
        EXPECT_TRUE(hasPixelNear(image, message, colors.text, 40)) << qPrintable(shot.caption);
        EXPECT_NEAR(lifeBarShare(stage, image), 1.0 - 380.0 / 4000.0, 0.03) << qPrintable(shot.caption);
    }
}

TEST_P(NoticeScreenshotTest, TheActionSitsBesideOrBelowTheMessageOnAnAccentPill)
{
    const DeskColors colors = paletteOf(GetParam());
    const QRgb pill = compositeOver(colors.accentSoft(), colors.popover);
    const Stage beside = noticeStage(colors, noticeShots()[4]);
    const Stage below = noticeStage(colors, noticeShots()[5]);
    for (const Stage *stage : {&beside, &below}) {
        const QImage image = render(stage->root.get());
        const NoticeCapsuleLayout layout = stage->layout();
        ASSERT_TRUE(layout.actionPill);
        const QRectF onScreen = layout.actionPill->translated(stage->capsuleRect().topLeft());
        EXPECT_TRUE(near(pixelAt(image, {onScreen.left() + 4, onScreen.center().y()}), pill))
            << qPrintable(stage->caption);
        EXPECT_TRUE(hasPixelNear(image, onScreen, colors.ink(colors.accent), 30))
            << qPrintable(stage->caption);
    }
    EXPECT_TRUE(beside.layout().buttonsBeside);
    EXPECT_FALSE(below.layout().buttonsBeside);
    EXPECT_GE(below.layout().actionTouch->top(), below.layout().message.bottom());
    EXPECT_NEAR(below.layout().actionTouch->right(), below.layout().size.width() - 6, 0.01);
}

TEST_P(NoticeScreenshotTest, AStickyNoticeShowsItsCloseButtonAndNoLifeBar)
{
    const DeskColors colors = paletteOf(GetParam());
    const Stage stage = noticeStage(colors, noticeShots()[6]);
    const QImage image = render(stage.root.get());
    const NoticeCapsuleLayout layout = stage.layout();
    ASSERT_TRUE(layout.close);
    const QRectF close = layout.close->translated(stage.capsuleRect().topLeft());
    EXPECT_TRUE(hasPixelNear(image, close, compositeOver(colors.text2, colors.popover), 40));
    EXPECT_LT(lifeBarShare(stage, image), 0.02);
}

TEST_P(NoticeScreenshotTest, TheLifeBarShrinksFromTheStartEdge)
{
    const DeskColors colors = paletteOf(GetParam());
    const Stage stage = noticeStage(colors, noticeShots()[7]);
    const QImage image = render(stage.root.get());
    EXPECT_NEAR(lifeBarShare(stage, image), 0.5, 0.03);
    const QRectF capsule = stage.capsuleRect();
    const QRgb barColour = compositeOver(withOpacity(0xFF30D158, 0.6), colors.popover);
    EXPECT_TRUE(near(pixelAt(image, {capsule.left() + capsule.width() * 0.25, capsule.bottom() - 1.75}),
                     barColour, 8));
}

TEST_P(NoticeScreenshotTest, TheSheetNoticeScrollsAfterFourLines)
{
    const DeskColors colors = paletteOf(GetParam());
    const SheetStage stage = sheetStage(colors);
    const QImage image = render(stage.root.get());
    const KestrovaleColors package = kestrovaleColorsFor(colors, colors.panel);
    const QRgb ground = compositeOver(withOpacity(package.warning(), 0.16), colors.panel);
    EXPECT_TRUE(near(pixelAt(image, {16 + 6, 10 + 4}), ground, 3));
    EXPECT_NEAR(stage.notice->messageViewportHeight(), 4 * 15 * 1.3, 0.01);
    EXPECT_GT(stage.notice->maxScroll(), 0);
    const QRectF thumbColumn(16 + 488 - 8, 10, 6, stage.notice->height() - 10);
    EXPECT_TRUE(hasPixelNear(image, thumbColumn, compositeOver(withOpacity(package.warning(), 0.45), ground),
                             10));
}

TEST_P(NoticeScreenshotTest, TheThinkingTextShinesWhereTheBandIs)
{
    const DeskColors colors = paletteOf(GetParam());
    const ThinkingStage stage = thinkingStage(colors);
    const QImage image = render(stage.root.get());
    const QRectF text = QRectF(stage.text->geometry());
    const QRgb shine = colors.ink(colors.accent);
    EXPECT_TRUE(hasPixelNear(
        image, QRectF(text.left() + text.width() * 0.45, text.top(), text.width() * 0.1, text.height()),
        shine, 24));
    EXPECT_FALSE(hasPixelNear(image, QRectF(text.left(), text.top(), text.width() * 0.15, text.height()),
                              shine, 24))
        << "away from the band the label keeps its base colour";
}

INSTANTIATE_TEST_SUITE_P(Palettes, NoticeScreenshotTest,
                         ::testing::Values(Brightness::light, Brightness::dark),
                         [](const auto &row) { return row.param == Brightness::dark ? "dark" : "light"; });

/// One palette's column of captioned screenshots.
QImage sheetColumn(Brightness brightness)
{
    const DeskColors colors = paletteOf(brightness);
    QList<std::pair<QString, QImage>> shots;
    for (const NoticeShot &shot : noticeShots()) {
        const Stage stage = noticeStage(colors, shot);
        shots.append({shot.caption, render(stage.root.get())});
    }
    shots.append({u"Sheet notice, ten lines, scrolled"_s, render(sheetStage(colors).root.get())});
    shots.append({u"Thinking text, band half-way"_s, render(thinkingStage(colors).root.get())});

    const int width = int(520 * ratio);
    const int captionHeight = int(26 * ratio);
    int height = captionHeight;
    for (const auto &[caption, image] : shots)
        height += captionHeight + image.height();
    QImage column(width, height, QImage::Format_RGB32);
    column.fill(QColor::fromRgba(colors.window));
    QPainter painter(&column);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = QApplication::font();
    setLogicalPixelSize(font, 11 * ratio);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(colors.text3));
    painter.drawText(QRect(int(16 * ratio), 0, width, captionHeight), Qt::AlignVCenter,
                     brightness == Brightness::dark ? u"DARK"_s : u"LIGHT"_s);
    int y = captionHeight;
    for (const auto &[caption, image] : shots) {
        painter.setPen(QColor::fromRgba(colors.text2));
        painter.drawText(QRect(int(16 * ratio), y, width, captionHeight), Qt::AlignBottom, caption);
        y += captionHeight;
        painter.drawImage(0, y, image);
        y += image.height();
    }
    return column;
}

TEST(NoticesContactSheet, PutsBothPalettesSideBySide)
{
    const QImage light = sheetColumn(Brightness::light);
    const QImage dark = sheetColumn(Brightness::dark);
    QImage sheet(light.width() + dark.width(), std::max(light.height(), dark.height()), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.drawImage(0, 0, light);
    painter.drawImage(light.width(), 0, dark);
    painter.end();
    EXPECT_EQ(sheet.pixel(4, 4), DeskColors::light().window);
    EXPECT_EQ(sheet.pixel(light.width() + 4, 4), DeskColors::dark().window);

    const QString folder = QStringLiteral(KESTROVALE_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(sheet.save(folder + u"/notices.png"_s));
}

} // namespace
