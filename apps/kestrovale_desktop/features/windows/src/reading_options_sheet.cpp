/*
 * Builds the sheet of reading options and turns each tap or slider move into a changed copy of the
 * display settings. No row edits itself: a change goes out through the caller's callback, the
 * holder takes the new value and signals it, and the sheet throws its rows away and builds them
 * again from that value. Colours are read at paint time from the palette in force. Two free
 * functions complete the path, one showing the sheet in a top sheet whose theme follows the
 * holder, the other making a callback that updates the holder and saves.
 */
#include "kestrovale/windows/reading_options_sheet.h"

#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/prompter/reading_surface_theme.h"
#include "kestrovale/prompter/sheet/edge_fade_scroll.h"
#include "kestrovale/prompter/sheet/top_sheet.h"
#include "kestrovale/prompter/theme/reading_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace kestrovale {

namespace {

/// A painted tap target: a rounded box with a text, coloured from the sheet's
/// theme at paint time, so a re-themed sheet needs no rebuild to look right.
class SheetButton : public QWidget
{
public:
    // Fixes both size and painting. Selection is a look of its own, so a button never switches
    // state: the next rebuild makes a new one with the other look.
    enum class Look { step, chip, chipSelected, swatch, swatchSelected, segment, segmentSelected };

    SheetButton(QString text, Look look, std::function<void()> onTap, QWidget *parent = nullptr)
        : QWidget(parent), m_text(std::move(text)), m_look(look), m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        // The text doubles as the accessible name. Buttons that show only a symbol get a spoken
        // name from rebuild afterwards.
        setAccessibleName(m_text);
    }
    // Must be called for the swatch looks before they are painted, as their box takes its
    // background and text colour from this theme. The other looks ignore it.
    void setSwatch(const ReadingTheme &theme) { m_theme = theme; }
    Look look() const { return m_look; }

    QSize sizeHint() const override
    {
        switch (m_look) {
        case Look::step:
            return {34, 30};
        case Look::swatch:
        case Look::swatchSelected:
            // 44 for the colour box, 4 of space and 16 for the name below it. paintEvent relies on
            // the same split when it starts the name at y = 48.
            return {56, 44 + 4 + 16};
        case Look::segment:
        case Look::segmentSelected:
            return {80, 48};
        default:
            // The text width plus 24 leaves 12 on either side. Only chips grow with their text;
            // the other looks have a fixed hint.
            return {fontMetrics().horizontalAdvance(m_text) + 24, 32};
        }
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A tap counts on release and only inside the button, so dragging off before letting go
        // cancels it. The callback comes last because it may rebuild the sheet and take this
        // button out of it.
        if (rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

    void paintEvent(QPaintEvent *) override
    {
        const KestrovaleColors &c = KestrovaleColors::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // One pixel in from each edge keeps the outline whole: the 1.6 wide pen of a selected chip
        // reaches 0.8 beyond the path.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        QFont font = this->font();
        switch (m_look) {
        case Look::step:
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(c.fill3));
            p.drawRoundedRect(r, 8, 8);
            setLogicalPixelSize(font, 18);
            p.setFont(font);
            p.setPen(QColor::fromRgba(c.label));
            p.drawText(r, Qt::AlignCenter, m_text);
            break;
        case Look::chip:
        case Look::chipSelected: {
            const bool on = m_look == Look::chipSelected;
            QColor soft = QColor::fromRgba(c.accent());
            // The selected chip is filled with a faint tint of the accent, so the text, drawn in
            // the full accent, stays readable on it.
            soft.setAlphaF(0.14);
            p.setBrush(on ? soft : QColor::fromRgba(c.fill3));
            QPen pen(QColor::fromRgba(on ? c.accent() : c.separatorOpaque));
            pen.setWidthF(on ? 1.6 : 1.0);
            p.setPen(pen);
            p.drawRoundedRect(r, 12, 12);
            setLogicalPixelSize(font, 13 * 4.0 / 3.0);
            font.setWeight(on ? QFont::DemiBold : QFont::Medium);
            p.setFont(font);
            p.setPen(QColor::fromRgba(on ? c.accent() : c.label2));
            p.drawText(r, Qt::AlignCenter, m_text);
            break;
        }
        case Look::swatch:
        case Look::swatchSelected: {
            const bool on = m_look == Look::swatchSelected;
            const QRectF box(QPointF((width() - 44) / 2.0, 1), QSizeF(42, 42));
            p.setBrush(QColor::fromRgba(m_theme.bg));
            QPen pen(QColor::fromRgba(on ? c.accent() : c.separatorOpaque));
            pen.setWidthF(on ? 2.5 : 1.0);
            p.setPen(pen);
            p.drawRoundedRect(box, 10, 10);
            QFont aa = font;
            // setPixelSize takes whole pixels, and the integer arithmetic gives 64 / 3 = 21.
            aa.setPixelSize(16 * 4 / 3);
            aa.setBold(true);
            p.setFont(aa);
            p.setPen(QColor::fromRgba(m_theme.fg));
            p.drawText(box, Qt::AlignCenter, QStringLiteral("Aa"));
            setLogicalPixelSize(font, 11 * 4.0 / 3.0);
            font.setWeight(on ? QFont::DemiBold : QFont::Normal);
            p.setFont(font);
            p.setPen(QColor::fromRgba(on ? c.accent() : c.label3));
            p.drawText(QRectF(0, 48, width(), height() - 48), Qt::AlignHCenter | Qt::AlignTop, m_text);
            break;
        }
        case Look::segment:
        case Look::segmentSelected: {
            const bool on = m_look == Look::segmentSelected;
            // Only the selected segment has a box. The others paint just their text on whatever
            // lies behind the row.
            if (on) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor::fromRgba(c.surface));
                p.drawRoundedRect(r, 11, 11);
            }
            setLogicalPixelSize(font, 14 * 4.0 / 3.0);
            font.setWeight(on ? QFont::DemiBold : QFont::Normal);
            p.setFont(font);
            p.setPen(QColor::fromRgba(c.label));
            p.drawText(r, Qt::AlignCenter, m_text);
            break;
        }
        }
    }

private:
    QString m_text;
    Look m_look;
    std::function<void()> m_onTap;
    ReadingTheme m_theme;
};

/// A label whose colour is a role of the sheet's palette, read at paint time.
class RoleLabel : public QLabel
{
public:
    enum class Role { label, label2, label3 };
    RoleLabel(QString text, Role role, double points, bool semiBold, QWidget *parent = nullptr)
        : QLabel(std::move(text), parent), m_role(role)
    {
        QFont f = font();
        // Sizes are given in points and turned into pixels at 4 / 3, so 15 points become 20
        // pixels.
        setLogicalPixelSize(f, points * 4.0 / 3.0);
        if (semiBold)
            f.setWeight(QFont::DemiBold);
        setFont(f);
        setWordWrap(true);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const KestrovaleColors &c = KestrovaleColors::of(this);
        const QColor wanted = QColor::fromRgba(m_role == Role::label        ? c.label
                                                   : m_role == Role::label2 ? c.label2
                                                                            : c.label3);
        // Setting a palette asks for another paint. Doing it only on a difference lets the label
        // settle after one extra round instead of repainting without end.
        if (palette().color(QPalette::WindowText) != wanted) {
            // The sheet's theme may have changed since the last paint.
            QPalette pal = palette();
            pal.setColor(QPalette::WindowText, wanted);
            setPalette(pal);
        }
        QLabel::paintEvent(event);
    }

private:
    Role m_role;
};

class Divider : public QWidget
{
public:
    using QWidget::QWidget;
    // The height of 17 puts the hairline at 8.5, with equal space above and below, so the rows
    // need no spacing of their own.
    QSize sizeHint() const override { return {32, 17}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QPen pen(QColor::fromRgba(KestrovaleColors::of(this).separator));
        pen.setWidthF(0.5);
        p.setPen(pen);
        p.drawLine(QPointF(16, 8.5), QPointF(width() - 16, 8.5));
    }
};

const l10n::AppLocalizations &texts(const QWidget *widget)
{
    return l10n::l10n(widget);
}

QString modeName(const l10n::AppLocalizations &t, ReadingMode mode)
{
    switch (mode) {
    case ReadingMode::glow:
        return t.prompterModeGlow();
    case ReadingMode::focus:
        return t.prompterModeFocus();
    case ReadingMode::karaoke:
        return t.prompterModeKaraoke();
    case ReadingMode::bionic:
        return t.prompterModeBionic();
    case ReadingMode::plain:
        return t.prompterModePlain();
    }
    // Reached only by a value outside the enumeration, which gets an empty name.
    return {};
}

QString modeHint(const l10n::AppLocalizations &t, ReadingMode mode)
{
    switch (mode) {
    case ReadingMode::glow:
        return t.prompterModeGlowHint();
    case ReadingMode::focus:
        return t.prompterModeFocusHint();
    case ReadingMode::karaoke:
        return t.prompterModeKaraokeHint();
    case ReadingMode::bionic:
        return t.prompterModeBionicHint();
    case ReadingMode::plain:
        return t.prompterModePlainHint();
    }
    return {};
}

// Decides whether the sheet has the row for the highlight lead. In the bionic and plain modes
// there is no such row, and so no slider to find.
bool hasLead(ReadingMode mode)
{
    return mode == ReadingMode::glow || mode == ReadingMode::focus || mode == ReadingMode::karaoke;
}

// Wraps a layout in a widget, because rebuild clears the column by removing widgets. The margins
// given replace those of the layout. The holder starts without a parent and gets one when it is
// added to the column.
QWidget *padded(QLayout *layout, QMargins margins)
{
    auto *holder = new QWidget;
    layout->setContentsMargins(margins);
    holder->setLayout(layout);
    return holder;
}

} // namespace

ReadingOptionsSheet::ReadingOptionsSheet(PrompterDisplaySettingsHolder *holder, Options options,
                                         QWidget *parent)
    : QWidget(parent), m_holder(holder), m_options(std::move(options)), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 8);
    m_column->setSpacing(0);
    // Connected with the sheet as context, so the link ends with the sheet. The holder is used
    // without a null check, here and in rebuild, and must outlive the sheet.
    connect(holder, &PrompterDisplaySettingsHolder::changed, this, [this] { rebuild(); });
    rebuild();
}

QWidget *ReadingOptionsSheet::part(const QString &name) const
{
    // Finds a row or control by the object name set in rebuild. The result is good only until the
    // next change of the holder, when the widget is replaced; ask again afterwards. An optional
    // part that isn't shown gives null.
    return findChild<QWidget *>(name);
}

QSlider *ReadingOptionsSheet::leadSlider() const
{
    return findChild<QSlider *>(QStringLiteral("lead-slider"));
}

void ReadingOptionsSheet::rebuild()
{
    // A row's own tap or slider move lands here: its widget is still on the
    // stack, so the old rows leave the tree now and are deleted later.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            // Without a parent the old widget is no longer found by name, so part can't return it
            // while it waits to be deleted.
            old->setParent(nullptr);
            old->deleteLater();
        }
        delete item;
    }
    const l10n::AppLocalizations &t = texts(this);
    // A snapshot for drawing this round of rows. It can't go stale on screen, since each change of
    // the holder starts a new rebuild.
    const PrompterDisplaySettings s = m_holder->value();
    // Copies the holder's value at the time of the tap, not the snapshot, and replaces just the
    // field named in the change. The sheet itself stores nothing: without onChanged a tap has no
    // effect.
    const auto change = [this](const PrompterDisplayChange &c) {
        if (m_options.onChanged)
            m_options.onChanged(m_holder->value().copyWith(c));
    };
    using Look = SheetButton::Look;
    using Role = RoleLabel::Role;

    // Text size.
    auto *font = new QHBoxLayout;
    font->addWidget(new RoleLabel(t.screenRigTextSize(), Role::label, 15, false), 1);
    // Font size has its own callback, which gets the wanted scale and not a step: at 1.0 the two
    // buttons pass 0.9 and 1.1. The step starts from the value this row was drawn with.
    auto *smaller = new SheetButton(QStringLiteral("−"), Look::step, [this, s] {
        if (m_options.onFontScale)
            m_options.onFontScale(s.fontScale() - 0.1);
    });
    smaller->setObjectName(QStringLiteral("font-smaller"));
    smaller->setAccessibleName(t.prompterFontSmaller());
    font->addWidget(smaller);
    // Rounded, not cut off: 1.15 * 100 is slightly below 115 in floating point and would otherwise
    // show as 114%.
    auto *percent = new RoleLabel(QString::number(std::lround(s.fontScale() * 100)) + u'%', Role::label, 15,
                                  true);
    percent->setObjectName(QStringLiteral("font-percent"));
    percent->setAlignment(Qt::AlignCenter);
    // A minimum width stops the two buttons from shifting when the text goes from 90% to 100%.
    percent->setMinimumWidth(52);
    font->addWidget(percent);
    auto *larger = new SheetButton(QStringLiteral("+"), Look::step, [this, s] {
        if (m_options.onFontScale)
            m_options.onFontScale(s.fontScale() + 0.1);
    });
    larger->setObjectName(QStringLiteral("font-larger"));
    larger->setAccessibleName(t.prompterFontLarger());
    font->addWidget(larger);
    m_column->addWidget(padded(font, {16, 8, 16, 4}));

    // Theme presets.
    auto *swatches = new QWidget;
    auto *swatchRow = new QHBoxLayout(swatches);
    swatchRow->setContentsMargins(0, 0, 0, 0);
    swatchRow->setSpacing(10);
    for (const ReadingTheme &preset : ReadingTheme::presets()) {
        const bool on = preset.id == s.themeId();
        auto *swatch = new SheetButton(readingThemeName(t, preset.id),
                                       on ? Look::swatchSelected : Look::swatch,
                                       [change, id = preset.id] { change({.themeId = id}); });
        swatch->setSwatch(preset);
        swatch->setObjectName(QStringLiteral("reading-theme-") + preset.id);
        swatchRow->addWidget(swatch);
    }
    m_column->addWidget(new EdgeFadeScroll(swatches, QMargins(16, 4, 16, 6)));
    // Resolved through byId, the same lookup that picks the sheet's own theme, so the hint
    // describes the theme in use.
    auto *themeHint = new RoleLabel(readingThemeHint(t, ReadingTheme::byId(s.themeId()).id), Role::label3, 13,
                                    false);
    themeHint->setObjectName(QStringLiteral("theme-hint"));
    m_column->addWidget(themeHint);
    themeHint->setContentsMargins(16, 0, 16, 4);
    m_column->addWidget(new Divider);

    // Reading style.
    auto *styleLabel = new RoleLabel(t.prompterReadingStyle(), Role::label2, 13, true);
    styleLabel->setContentsMargins(16, 0, 16, 6);
    m_column->addWidget(styleLabel);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    for (ReadingMode mode : {ReadingMode::glow, ReadingMode::focus, ReadingMode::karaoke, ReadingMode::bionic,
                             ReadingMode::plain}) {
        // The order in this list is the order on screen. Tapping the chosen chip again sends the
        // same mode once more; nothing here filters it.
        auto *chip = new SheetButton(modeName(t, mode),
                                     mode == s.readingMode() ? Look::chipSelected : Look::chip,
                                     [change, mode] { change({.readingMode = mode}); });
        chip->setObjectName(QStringLiteral("reading-mode-") + enumName(mode));
        chips->addWidget(chip);
    }
    // The stretch takes the spare width, so the chips keep their natural size at the leading side.
    chips->addStretch(1);
    m_column->addWidget(padded(chips, {16, 0, 16, 4}));
    auto *modeHintLabel = new RoleLabel(modeHint(t, s.readingMode()), Role::label3, 13, false);
    modeHintLabel->setObjectName(QStringLiteral("mode-hint"));
    modeHintLabel->setContentsMargins(16, 0, 16, 4);
    m_column->addWidget(modeHintLabel);

    if (hasLead(s.readingMode())) {
        auto *lead = new QVBoxLayout;
        auto *leadLine = new QHBoxLayout;
        leadLine->addWidget(new RoleLabel(t.prompterHighlightLead(), Role::label, 15, false), 1);
        // A lead of 3 shows as "+3", while zero has no sign.
        const QString value = s.highlightLead() == 0 ? QStringLiteral("0")
                                                     : u'+' + QString::number(s.highlightLead());
        auto *leadValue = new RoleLabel(value, Role::label, 15, true);
        leadValue->setObjectName(QStringLiteral("lead-value"));
        leadLine->addWidget(leadValue);
        lead->addLayout(leadLine);
        auto *slider = new QSlider(Qt::Horizontal);
        slider->setObjectName(QStringLiteral("lead-slider"));
        // Range and value are set before the signal is connected. Otherwise filling in the slider
        // would report a change by itself and start another rebuild in the middle of this one.
        slider->setRange(0, PrompterDisplaySettings::maxHighlightLead);
        // Clicking beside the handle moves by one word too, where Qt's default page step of 10
        // would jump across the range.
        slider->setPageStep(1);
        slider->setValue(s.highlightLead());
        connect(slider, &QSlider::valueChanged, this,
                [change](int words) { change({.highlightLead = words}); });
        lead->addWidget(slider);
        lead->addWidget(new RoleLabel(t.prompterHighlightLeadHint(), Role::label3, 13, false));
        QWidget *row = padded(lead, {16, 4, 16, 4});
        row->setObjectName(QStringLiteral("lead-row"));
        m_column->addWidget(row);
    }
    m_column->addWidget(new Divider);

    // Reading line.
    auto *line = new QHBoxLayout;
    line->setSpacing(10);
    auto *lineText = new QVBoxLayout;
    lineText->addWidget(new RoleLabel(t.prompterReadingLine(), Role::label, 15, false));
    lineText->addWidget(new RoleLabel(t.prompterReadingLineHint(), Role::label3, 13, false));
    line->addLayout(lineText, 1);
    // Centring makes sense only while the line shows, so the button comes and goes with it. It
    // puts the line at 0.5, the middle of the range.
    if (s.readingLineVisible()) {
        auto *centre = new SheetButton(t.prompterReadingLineCenter(), Look::chip,
                                       [change] { change({.readingLine = 0.5}); });
        centre->setObjectName(QStringLiteral("reading-line-center"));
        line->addWidget(centre);
    }
    // Sends the opposite of the state it was drawn with. The filled or empty circle says nothing
    // to a screen reader, hence the name set below.
    auto *visible = new SheetButton(s.readingLineVisible() ? QStringLiteral("●") : QStringLiteral("○"),
                                    s.readingLineVisible() ? Look::chipSelected : Look::chip,
                                    [change, on = s.readingLineVisible()] {
                                        change({.readingLineVisible = !on});
                                    });
    visible->setObjectName(QStringLiteral("reading-line-switch"));
    visible->setAccessibleName(t.prompterReadingLine());
    line->addWidget(visible);
    m_column->addWidget(padded(line, {16, 4, 16, 4}));

    // The caller decides whether this row and the opacity row exist at all. Each brings its own
    // divider, so leaving one out leaves no double line.
    if (m_options.showChromeHiding) {
        m_column->addWidget(new Divider);
        auto *chrome = new QVBoxLayout;
        chrome->addWidget(new RoleLabel(t.prompterChromeHiding(), Role::label, 15, false));
        auto *segments = new QHBoxLayout;
        segments->setSpacing(0);
        const std::pair<ChromeHiding, QString> choices[] = {
            {ChromeHiding::show, t.prompterChromeShow()},
            {ChromeHiding::minimal, t.prompterChromeMinimal()},
            {ChromeHiding::textOnly, t.prompterChromeTextOnly()}};
        for (const auto &[value, label] : choices) {
            // A named copy: not every compiler of the tree captures a structured binding.
            const ChromeHiding choice = value;
            auto *segment = new SheetButton(label,
                                            choice == s.chromeHiding() ? Look::segmentSelected
                                                                       : Look::segment,
                                            [change, choice] { change({.chromeHiding = choice}); });
            segment->setObjectName(QStringLiteral("chrome-hiding-") + enumName(choice));
            // Equal stretch gives the three segments the same share of the width whatever the
            // length of their texts.
            segments->addWidget(segment, 1);
        }
        chrome->addLayout(segments);
        chrome->addWidget(new RoleLabel(t.prompterChromeHint(), Role::label3, 13, false));
        QWidget *row = padded(chrome, {16, 4, 16, 4});
        row->setObjectName(QStringLiteral("chrome-row"));
        m_column->addWidget(row);
    }

    if (m_options.showControlOpacity) {
        m_column->addWidget(new Divider);
        auto *opacity = new QVBoxLayout;
        opacity->addWidget(new RoleLabel(t.prompterControlOpacity(), Role::label, 15, false));
        opacity->addWidget(new RoleLabel(t.prompterControlOpacityHint(), Role::label3, 13, false));
        auto *slider = new QSlider(Qt::Horizontal);
        slider->setObjectName(QStringLiteral("opacity-slider"));
        // Twenty steps cover 0 to 1 in parts of 0.05: an opacity of 0.35 is step 7, and 7 / 20.0
        // gives 0.35 back.
        slider->setRange(0, 20);
        // A value between steps is rounded for display alone: 0.33 shows at step 7, but the stored
        // 0.33 stays until the slider is moved.
        slider->setValue(int(std::lround(s.controlOpacity() * 20)));
        connect(slider, &QSlider::valueChanged, this,
                [change](int step) { change({.controlOpacity = step / 20.0}); });
        opacity->addWidget(slider);
        QWidget *row = padded(opacity, {16, 4, 16, 4});
        row->setObjectName(QStringLiteral("opacity-row"));
        m_column->addWidget(row);
    }
    // The rows may have grown or shrunk, for example when the lead row vanished with a change of
    // mode, so the surrounding layout is told to ask for the size again.
    updateGeometry();
}

TopSheet *showReadingOptionsSheet(QWidget *window, PrompterDisplaySettingsHolder *holder,
                                  ReadingOptionsSheet::Options options)
{
    // Built in the window, where its texts are found; the top sheet then takes it.
    auto *sheet = new ReadingOptionsSheet(holder, std::move(options), window);
    // The theme is passed as a function that reads the holder on each call, so it yields the
    // current theme and not the one at opening. It keeps a plain pointer, so the holder must live
    // as long as the top sheet.
    TopSheet *top = TopSheet::show(
        window, sheet,
        [holder] { return readingSurfaceTheme(ReadingTheme::byId(holder->value().themeId())); },
        l10n::l10n(window).prompterReadingOptions());
    // The sheet connected to the same signal in its constructor, and Qt calls slots in the order
    // of connection, so the new rows are already there when the theme is refreshed. The link ends
    // with the top sheet.
    QObject::connect(holder, &PrompterDisplaySettingsHolder::changed, top, [top] { top->refreshTheme(); });
    return top;
}

// Makes the callback to use as onChanged. The holder is a plain pointer and must outlive the
// returned function, and save must not be empty, since it is called without a test.
std::function<void(PrompterDisplaySettings)> storeEachChange(
    PrompterDisplaySettingsHolder *holder, std::function<void(PrompterDisplaySettings)> save)
{
    return [holder, save = std::move(save)](PrompterDisplaySettings value) {
        // The holder comes first, so the sheet shows the new value before saving starts. The value
        // is copied here because it is still needed, and moved only in the last use.
        holder->setValue(value);
        save(std::move(value));
    };
}

} // namespace kestrovale
