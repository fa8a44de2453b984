// Screenshots of the key caps, a tooltip, a type specimen and Qt's own
// controls disabled (a list with its chosen row among them) in both
// palettes, checked pixel by pixel and put together
// as one contact sheet (docs/design/type-and-keycaps.png is a copy of the one
// this writes).

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/theme/disabled_palette.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/design/theme/kestrovale_theme.h"
#include "kestrovale/design/tokens/display_case.h"
#include "kestrovale/desk/components/desk_tooltip.h"
#include "kestrovale/desk/components/kbd.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desk/tokens/desk_type.h"
#include "kestrovale/desk/tokens/upper_case.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int panelWidth = 560;

/// Draws text lines in the palette of the window it sits in.
class SpecimenText : public QWidget
{
public:
    struct Line {
        QString text;
        QFont font;
        QRgb color;
    };
    SpecimenText(QList<Line> lines, QWidget *parent) : QWidget(parent), m_lines(std::move(lines))
    {
        int height = 0;
        for (const Line &line : m_lines)
            height += static_cast<int>(std::ceil(QFontMetricsF(line.font).height())) + 2;
        setFixedSize(panelWidth - 48, height);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        double y = 0;
        for (const Line &line : m_lines) {
            const QFontMetricsF metrics(line.font);
            painter.setFont(line.font);
            painter.setPen(QColor::fromRgba(line.color));
            painter.drawText(QPointF(0, y + metrics.ascent()), line.text);
            y += std::ceil(metrics.height()) + 2;
        }
    }

private:
    QList<Line> m_lines;
};

/// Colour chips with the ink of their colour: what tags and device names look like.
class InkSwatches : public QWidget
{
public:
    explicit InkSwatches(QWidget *parent) : QWidget(parent) { setFixedSize(panelWidth - 48, 30); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont font = QApplication::font();
        setLogicalPixelSize(font, 12);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        const QList<std::pair<QString, QRgb>> tags = {{u"Accent"_s, colors.accent}, {u"Blue"_s, 0xFF0A84FF},
                                                      {u"Green"_s, 0xFF34C759},     {u"Yellow"_s, 0xFFFFD60A},
                                                      {u"Teal"_s, 0xFF30B0C7},      {u"Grey"_s, 0xFF8E8E93}};
        double x = 0;
        for (const auto &[name, color] : tags) {
            const QRgb ink = colors.ink(color);
            const double width = QFontMetricsF(font).horizontalAdvance(name) + 20;
            const QRectF chip(x, 3, width, 24);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(compositeOver(withOpacity(color, 0.16), colors.window)));
            painter.drawRoundedRect(chip, 12, 12);
            painter.setPen(QColor::fromRgba(ink));
            painter.drawText(chip, Qt::AlignCenter, name);
            x += width + 8;
        }
    }
};

/// A filled accent button carrying its shortcut in an on-colour cap.
class AccentButton : public QWidget
{
public:
    explicit AccentButton(QWidget *parent) : QWidget(parent)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(14, 5, 8, 5);
        layout->addStretch(1);
        layout->addWidget(new Kbd(u"⌘↵"_s, true, 0xFFFFFFFF, this));
        setFixedSize(210, 32);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(colors.accentFill()));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        QFont font = QApplication::font();
        setLogicalPixelSize(font, 13);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(rect()).adjusted(14, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         u"Start reading"_s);
    }
};

/// A ghost button under the pointer: the hover wash, the control a tooltip belongs to.
class HoveredButton : public QWidget
{
public:
    explicit HoveredButton(QWidget *parent) : QWidget(parent) { setFixedSize(96, 28); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(colors.fill2));
        painter.drawRoundedRect(QRectF(rect()), 7, 7);
        QFont font = QApplication::font();
        setLogicalPixelSize(font, 13);
        font.setWeight(QFont::Medium);
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(colors.text));
        painter.drawText(QRectF(rect()), Qt::AlignCenter, u"Mirror"_s);
    }
};

struct Specimen {
    std::unique_ptr<QWidget> root;
    QList<Kbd *> caps;
    QWidget *tooltipAnchor = nullptr;
    QWidget *typeBlock = nullptr;
    QPushButton *enabledButton = nullptr;
    QPushButton *disabledButton = nullptr;
    QLineEdit *disabledField = nullptr;
    /// A menu with an enabled and a disabled item, shown over `menuSpot`.
    std::unique_ptr<QMenu> menu;
    QWidget *menuSpot = nullptr;
    /// A disabled list whose second row is chosen.
    QListWidget *disabledList = nullptr;
};

QWidget *sectionLabel(const QString &text, const DeskColors &colors, QWidget *parent)
{
    QFont font = QApplication::font();
    setLogicalPixelSize(font, 11);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return new SpecimenText({{upperCaseFor(text, u"en"), font, colors.text3}}, parent);
}

Specimen buildSpecimen(const DeskColors &colors)
{
    Specimen specimen;
    specimen.root = std::make_unique<QWidget>();
    QWidget *root = specimen.root.get();
    DeskThemeScope::install(root, colors);
    root->setAutoFillBackground(true);
    root->setFixedWidth(panelWidth);

    auto *column = new QVBoxLayout(root);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(10);

    const QString title = colors.brightness == Brightness::dark ? u"Dark"_s : u"Light"_s;
    column->addWidget(sectionLabel(title + u" · type scale"_s, colors, root));

    const KestrovaleTheme theme = KestrovaleTheme::build(kestrovaleColorsFor(colors), colors.brightness);
    const QList<std::pair<TextRole, QString>> roles = {
        {TextRole::displayLarge, u"Display large 34"_s},
        {TextRole::headlineMedium, u"Headline medium 28"_s},
        {TextRole::titleLarge, u"Title large 22"_s},
        {TextRole::titleMedium, u"Title medium 20"_s},
        {TextRole::titleSmall, u"Title small 17"_s},
        {TextRole::bodyLarge, u"Body large 17 — the reading line"_s},
        {TextRole::bodyMedium, u"Body medium 16"_s},
        {TextRole::bodySmall, u"Body small 13"_s},
        {TextRole::labelLarge, u"Label large 17"_s},
        {TextRole::labelMedium, u"Label medium 15"_s},
        {TextRole::labelSmall, u"Label small 12"_s},
    };
    QList<SpecimenText::Line> typeLines;
    for (const auto &[role, text] : roles)
        typeLines.append({text, theme.style(role).font, colors.text});
    auto *typeBlock = new SpecimenText(typeLines, root);
    specimen.typeBlock = typeBlock;
    column->addWidget(typeBlock);

    column->addWidget(sectionLabel(u"Monospace"_s, colors, root));
    column->addWidget(new SpecimenText(
        {{u"00:12:34.5   1 284 words   0123456789"_s, DeskType::mono(0, 14).font, colors.text},
         {u"#A3F9C   pair 4817-2260   v4"_s, DeskType::mono(0, 12, {.weight = 400}).font, colors.text2}},
        root));

    column->addWidget(sectionLabel(u"Capitals by language"_s, colors, root));
    QFont body = QApplication::font();
    setLogicalPixelSize(body, 14);
    column->addWidget(new SpecimenText(
        {{u"el  Αποθηκεύτηκε → "_s + upperCaseFor(u"Αποθηκεύτηκε", u"el"), body, colors.text},
         {u"el  ρολόι → "_s + DisplayCase::toDisplayUpperCase(u"ρολόι") + u" (display)   "_s
              + upperCaseFor(u"ρολόι", u"el") + u" (el)"_s,
          body, colors.text},
         {u"tr  istanbul → "_s + upperCaseFor(u"istanbul", u"tr") + u"   en  "_s
              + upperCaseFor(u"istanbul", u"en"),
          body, colors.text},
         {u"ca  Cancel·la → "_s + upperCaseFor(u"Cancel·la", u"ca"), body, colors.text}},
        root));

    column->addWidget(sectionLabel(u"Ink of tag colours"_s, colors, root));
    column->addWidget(new InkSwatches(root));

    column->addWidget(sectionLabel(u"Key caps"_s, colors, root));
    auto *caps = new QWidget(root);
    auto *capRow = new QHBoxLayout(caps);
    capRow->setContentsMargins(0, 0, 0, 0);
    capRow->setSpacing(8);
    for (const QString &label : {u"⌘⇧S"_s, u"⌥↵"_s, u"⌘K"_s, u"Esc"_s, u"Space"_s, u"⌃⌥P"_s}) {
        auto *cap = new Kbd(label, caps);
        specimen.caps.append(cap);
        capRow->addWidget(cap);
    }
    capRow->addStretch(1);
    column->addWidget(caps);
    auto *onColour = new QWidget(root);
    auto *onColourRow = new QHBoxLayout(onColour);
    onColourRow->setContentsMargins(0, 0, 0, 0);
    onColourRow->addWidget(new AccentButton(onColour));
    onColourRow->addStretch(1);
    column->addWidget(onColour);

    column->addWidget(sectionLabel(u"Qt's own controls, enabled and disabled"_s, colors, root));
    auto *controls = new QWidget(root);
    auto *controlRow = new QHBoxLayout(controls);
    controlRow->setContentsMargins(0, 0, 0, 0);
    controlRow->setSpacing(8);
    QFont controlFont = QApplication::font();
    setLogicalPixelSize(controlFont, 13);
    specimen.enabledButton = new QPushButton(u"Record"_s, controls);
    specimen.disabledButton = new QPushButton(u"Record"_s, controls);
    specimen.disabledButton->setEnabled(false);
    specimen.disabledField = new QLineEdit(u"Take 3"_s, controls);
    specimen.disabledField->setEnabled(false);
    specimen.disabledField->setFixedWidth(120);
    for (QWidget *control : std::initializer_list<QWidget *>{specimen.enabledButton, specimen.disabledButton,
                                                             specimen.disabledField}) {
        control->setFont(controlFont);
        controlRow->addWidget(control, 0, Qt::AlignTop);
    }
    // Menus are windows of their own and take no palette from their parent:
    // this one is given its window's, as the screens that open one give theirs.
    specimen.menu = std::make_unique<QMenu>();
    specimen.menu->setPalette(root->palette());
    specimen.menu->setFont(controlFont);
    specimen.menu->addAction(u"Mirror the text"_s);
    specimen.menu->addAction(u"Export the take"_s)->setEnabled(false);
    specimen.menu->adjustSize();
    specimen.menuSpot = new QWidget(controls);
    specimen.menuSpot->setFixedSize(specimen.menu->size());
    controlRow->addWidget(specimen.menuSpot, 0, Qt::AlignTop);
    controlRow->addStretch(1);
    column->addWidget(controls);

    specimen.disabledList = new QListWidget(root);
    specimen.disabledList->setFont(controlFont);
    specimen.disabledList->addItems({u"Take 1"_s, u"Take 2"_s});
    specimen.disabledList->setFrameShape(QFrame::NoFrame);
    specimen.disabledList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    specimen.disabledList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for both rows and a little more, so that choosing the second scrolls nothing.
    specimen.disabledList->setFixedSize(160, 2 * specimen.disabledList->sizeHintForRow(0) + 4);
    specimen.disabledList->setCurrentRow(1);
    specimen.disabledList->setEnabled(false);
    column->addWidget(specimen.disabledList, 0, Qt::AlignLeft);

    column->addWidget(sectionLabel(u"Tooltip"_s, colors, root));
    auto *stage = new QWidget(root);
    stage->setFixedHeight(84);
    auto *anchor = new HoveredButton(stage);
    anchor->move(120, 0);
    specimen.tooltipAnchor = anchor;
    column->addWidget(stage);
    root->adjustSize();
    return specimen;
}

::testing::AssertionResult nearColour(QRgb actual, QRgb expected)
{
    if (std::abs(qRed(actual) - qRed(expected)) <= 1 && std::abs(qGreen(actual) - qGreen(expected)) <= 1
        && std::abs(qBlue(actual) - qBlue(expected)) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << actual << " is not " << expected;
}

bool hasPixelNear(const QImage &image, QRgb wanted, int tolerance)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(wanted)) <= tolerance
                && std::abs(qGreen(p) - qGreen(wanted)) <= tolerance
                && std::abs(qBlue(p) - qBlue(wanted)) <= tolerance)
                return true;
        }
    return false;
}

/// How far the pixels of `area` stand out from `ground` at most, as a contrast ratio.
double strongestContrast(const QImage &image, const QRect &area, QRgb ground)
{
    double strongest = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = std::max(strongest, contrastRatio(image.pixel(x, y), ground));
    return strongest;
}

/// A specimen on show, its tooltip open over the tooltip's control.
struct ShownSpecimen {
    Specimen specimen;
    DeskTooltip *tooltip = nullptr;
};

ShownSpecimen showSpecimen(const DeskColors &colors)
{
    ShownSpecimen shown{.specimen = buildSpecimen(colors)};
    Specimen &specimen = shown.specimen;
    // The offscreen screen is smaller than the sheet: keep the tooltip's control
    // high on it, so the bubble has room below as it would on a real desk.
    specimen.root->move(0, 100 - specimen.tooltipAnchor->mapTo(specimen.root.get(), QPoint()).y());
    specimen.root->show();
    shown.tooltip = DeskTooltip::attach(specimen.tooltipAnchor,
                                        Kbd::forPlatform(u"Mirror for a teleprompter glass  ⌘⇧M"), {});
    shown.tooltip->showNow();
    return shown;
}

/// The specimen with its tooltip where it really stands and its menu over its
/// spot, at twice the pixels for legibility.
QImage sheetHalf(const ShownSpecimen &shown)
{
    const Specimen &specimen = shown.specimen;
    QWidget *bubble = shown.tooltip->bubble();
    const double ratio = 2.0;
    QImage panel(specimen.root->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    panel.setDevicePixelRatio(ratio);
    panel.fill(Qt::transparent);
    specimen.root->render(&panel);
    QImage bubbleImage(bubble->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    bubbleImage.setDevicePixelRatio(ratio);
    bubbleImage.fill(Qt::transparent);
    bubble->render(&bubbleImage, QPoint(), QRegion(), QWidget::DrawChildren);

    QImage menuImage(specimen.menu->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    menuImage.setDevicePixelRatio(ratio);
    menuImage.fill(Qt::transparent);
    specimen.menu->render(&menuImage, QPoint(), QRegion(),
                          QWidget::DrawWindowBackground | QWidget::DrawChildren);

    QPainter painter(&panel);
    const QPoint anchorInRoot = specimen.tooltipAnchor->mapTo(specimen.root.get(), QPoint());
    const QPoint offset = bubble->pos() - specimen.tooltipAnchor->mapToGlobal(QPoint());
    painter.drawImage(QRectF(anchorInRoot + offset, QSizeF(bubble->size())), bubbleImage);
    painter.drawImage(QRectF(specimen.menuSpot->mapTo(specimen.root.get(), QPoint()),
                             QSizeF(specimen.menu->size())),
                      menuImage);
    return panel;
}

class ContactSheetTest : public ::testing::TestWithParam<Brightness>
{};

TEST_P(ContactSheetTest, KeyCapsTooltipAndTypeSpecimenDrawInThePalette)
{
    const DeskColors colors = GetParam() == Brightness::dark ? DeskColors::dark() : DeskColors::light();
    const ShownSpecimen shown = showSpecimen(colors);
    const Specimen &specimen = shown.specimen;

    // Key caps: the fill2 box over the window, tertiary text, Windows wording.
    for (Kbd *cap : specimen.caps) {
        EXPECT_EQ(cap->size(), cap->sizeHint());
        const QImage inWindow
            = specimen.root->grab(QRect(cap->mapTo(specimen.root.get(), QPoint()), cap->size())).toImage();
        EXPECT_TRUE(nearColour(inWindow.pixel(inWindow.width() / 2, 1),
                               compositeOver(colors.fill2, colors.window)))
            << qPrintable(cap->shownText());
        EXPECT_TRUE(hasPixelNear(inWindow,
                                 compositeOver(colors.text3, compositeOver(colors.fill2, colors.window)), 8))
            << qPrintable(cap->shownText());
        EXPECT_FALSE(cap->shownText().contains(u"⌘"));
    }

    // The type specimen: the window ground, text in `text`.
    const QImage typeInWindow
        = specimen.root->grab(QRect(specimen.typeBlock->pos(), specimen.typeBlock->size())).toImage();
    EXPECT_EQ(typeInWindow.pixel(typeInWindow.width() - 1, 0), colors.window);
    EXPECT_TRUE(hasPixelNear(typeInWindow, colors.text, 4));
    EXPECT_GT(typeInWindow.height(), 250) << "eleven roles from 34 down to 12";

    // The tooltip: popover box, the pop-up shadow around it, 18 below the control's centre.
    const QImage bubble = shown.tooltip->bubble()->grab().toImage();
    EXPECT_EQ(qAlpha(bubble.pixel(0, 0)), 0) << "the window around the shadow stays clear";
    const QPoint centre(bubble.width() / 2, bubble.height() / 2);
    int boxTop = -1, boxBottom = -1;
    for (int y = 0; y < bubble.height(); ++y)
        if (bubble.pixel(centre.x(), y) == colors.popover) {
            boxTop = boxTop < 0 ? y : boxTop;
            boxBottom = y;
        }
    ASSERT_GE(boxTop, 0);
    EXPECT_GE(boxBottom - boxTop + 1, 24) << "one line of 11.5-pixel text, at least 24 pixels high";
    EXPECT_LE(boxBottom - boxTop + 1, 27);
    EXPECT_GT(qAlpha(bubble.pixel(centre.x(), boxBottom + 8)), 0) << "the shadow falls below the box";
    const QPoint anchorCentre = specimen.tooltipAnchor->mapToGlobal(specimen.tooltipAnchor->rect().center());
    EXPECT_NEAR(shown.tooltip->bubble()->mapToGlobal(QPoint(0, boxTop)).y(), anchorCentre.y() + 18, 1);
    EXPECT_TRUE(hasPixelNear(bubble, colors.text, 12));

    // Disabled controls read clearly fainter than enabled ones, in either palette.
    const auto grabbed = [&specimen](QWidget *widget) {
        return specimen.root->grab(QRect(widget->mapTo(specimen.root.get(), QPoint()), widget->size()))
            .toImage();
    };
    const auto labelContrast = [&grabbed](QPushButton *button) {
        const QImage image = grabbed(button);
        const int row = image.height() / 2;
        return strongestContrast(image, QRect(10, row - 4, image.width() - 20, 8), image.pixel(5, row));
    };
    EXPECT_LT(labelContrast(specimen.disabledButton) * 2, labelContrast(specimen.enabledButton));
    const QImage field = grabbed(specimen.disabledField);
    const QRgb fieldGround = field.pixel(field.width() - 8, field.height() / 2);
    EXPECT_GT(strongestContrast(field, QRect(4, 4, field.width() / 2, field.height() - 8), fieldGround), 1.5)
        << "the text is still there";
    const QImage menu = specimen.menu->grab().toImage();
    const auto itemContrast = [&](int index) {
        const QRect item = specimen.menu->actionGeometry(specimen.menu->actions().at(index));
        return strongestContrast(menu, item.adjusted(0, 2, -8, -2),
                                 menu.pixel(item.right() - 4, item.center().y()));
    };
    EXPECT_LT(itemContrast(1) * 2, itemContrast(0)) << "the disabled item against the enabled one";
    EXPECT_GT(itemContrast(1), 1.5) << "the disabled item is still legible";

    // A disabled list still shows its chosen row, whose text still reads, fainter.
    const QImage list = grabbed(specimen.disabledList);
    ASSERT_EQ(specimen.disabledList->visualItemRect(specimen.disabledList->item(0)).top(), 0)
        << "both rows in view";
    const QRect chosenRow = specimen.disabledList->visualItemRect(specimen.disabledList->item(1));
    const QRgb chosenGround = list.pixel(chosenRow.right() - 4, chosenRow.center().y());
    const QRect otherRow = specimen.disabledList->visualItemRect(specimen.disabledList->item(0));
    EXPECT_NE(chosenGround, list.pixel(otherRow.right() - 4, otherRow.center().y())) << "the choice shows";
    const double chosenText = strongestContrast(list, chosenRow.adjusted(2, 2, -chosenRow.width() / 2, -2),
                                                chosenGround);
    // Few pixels of antialiased 13 px strokes are covered fully: the palette's
    // own tests hold the exact floor.
    EXPECT_GE(chosenText, readableDisabledContrast * 0.9) << "the chosen row's text reads";
    EXPECT_LT(chosenText * 2, itemContrast(0)) << "fainter than enabled text";
}

INSTANTIATE_TEST_SUITE_P(Palettes, ContactSheetTest, ::testing::Values(Brightness::light, Brightness::dark),
                         [](const auto &row) { return row.param == Brightness::dark ? "dark" : "light"; });

TEST(ContactSheet, PutsBothPalettesSideBySide)
{
    // Composed pixel for pixel: the halves are drawn at their full resolution.
    QImage light = sheetHalf(showSpecimen(DeskColors::light()));
    QImage dark = sheetHalf(showSpecimen(DeskColors::dark()));
    light.setDevicePixelRatio(1.0);
    dark.setDevicePixelRatio(1.0);
    QImage sheet(light.width() + dark.width(), std::max(light.height(), dark.height()), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.drawImage(0, 0, light);
    painter.drawImage(light.width(), 0, dark);
    painter.end();
    EXPECT_EQ(sheet.pixel(10, 10), DeskColors::light().window);
    EXPECT_EQ(sheet.pixel(light.width() + 10, 10), DeskColors::dark().window);

    const QString folder = QStringLiteral(KESTROVALE_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(sheet.save(folder + u"/type-and-keycaps.png"_s));
}

} // namespace
