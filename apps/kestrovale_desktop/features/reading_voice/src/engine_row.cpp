/*
 * Builds and paints one selectable row for a speech pack, with a progress bar while a transfer
 * runs. A row takes its content once, in the constructor, which lays out icon, texts, status and
 * bar; no method here changes it later, so new content means a new row. Mouse releases and the
 * accessible press action both end in tap(), and whether a callback is held decides the cursor,
 * the hover tint and the accessible state. Painting looks the theme's colours up each time.
 */
#include "kestrovale/reading_voice/engine_row.h"

#include "role_text.h"

#include "kestrovale/design/controls/wrapping_text.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/components/desk_pill.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr int barHeight = 4;
// At 16 ms a step the sweep is redrawn about 60 times a second.
constexpr int sweepStepMs = 16;
constexpr double rowRadius = 10;
constexpr double selectedBorder = 1.5;

// Presents the row to assistive technology as a button. It keeps no state of its own but asks the
// row at each query.
class EngineRowAccessible : public QAccessibleWidget
{
public:
    explicit EngineRowAccessible(EngineRow *row) : QAccessibleWidget(row, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = row()->content().selected;
        // The widget itself stays enabled when it has no action, so the disabled state has to be
        // derived from tappable().
        state.disabled = !row()->tappable();
        return state;
    }
    QStringList actionNames() const override
    {
        return row()->tappable() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            row()->tap();
    }

private:
    // The cast holds because the factory below creates this interface for EngineRow objects alone.
    EngineRow *row() const { return static_cast<EngineRow *>(widget()); }
};

// Qt asks with the class name from the meta-object, so the string must match the class and its
// namespace; renaming either without changing it would lose the row's accessibility. Null tells Qt
// that this factory does not handle the object.
QAccessibleInterface *engineRowAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("kestrovale::EngineRow") && object && object->isWidgetType())
        return new EngineRowAccessible(static_cast<EngineRow *>(object));
    return nullptr;
}

void installEngineRowAccessibility()
{
    static bool installed = false;
    // exchange returns the old flag, false on the first call alone, so later rows skip the
    // registration.
    if (!std::exchange(installed, true))
        QAccessible::installFactory(&engineRowAccessibleFactory);
}

} // namespace

TransferBar::TransferBar(double fraction, QWidget *parent) : QWidget(parent), m_fraction(fraction)
{
    setObjectName(u"reading-voice-progress"_s);
    setFixedHeight(barHeight);
    // Clicks on the bar pass through to the row beneath, so they count as taps on it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (indeterminate()) {
        // A measured share is fixed for the life of the bar and needs no timer. The sweep's timer
        // is a child of the bar and ends with it.
        auto *sweep = new QTimer(this);
        connect(sweep, &QTimer::timeout, this, [this] {
            // Steps of 0.02 take 50 ticks for one pass, about 0.8 seconds, and fmod brings the
            // phase back to the start.
            m_phase = std::fmod(m_phase + 0.02, 1.0);
            update();
        });
        sweep->start(sweepStepMs);
    }
}

void TransferBar::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colors.fill2));
    painter.drawRoundedRect(rect(), 2, 2);
    painter.setBrush(QColor::fromRgba(colors.accent));
    if (!indeterminate()) {
        // The share is capped at 1 so the fill cannot pass the end: 0.42 of a 200-pixel bar fills
        // 84 pixels, and 1.2 fills 200.
        painter.drawRoundedRect(QRectF(0, 0, width() * std::min(m_fraction, 1.0), height()), 2, 2);
    } else {
        const double span = width() * 0.3;
        // The sweep starts and ends out of sight, which hides the jump when the phase wraps. With
        // a width of 200 the span is 60: phase 0 puts its left edge at -60, phase 0.5 at 70, and
        // close to 1 it nears 200.
        painter.drawRoundedRect(QRectF((width() + span) * m_phase - span, 0, span, height()), 2, 2);
    }
}

// m_content is declared before m_onTap, so it is already filled when its tappable flag is read
// here; swapping the two members would break that. A callback passed with content that is not
// tappable is dropped, which makes m_onTap the one test for whether the row acts.
EngineRow::EngineRow(EngineRowContent content, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_content(std::move(content)), m_onTap(m_content.tappable ? std::move(onTap) : nullptr)
{
    installEngineRowAccessibility();
    setObjectName(u"reading-voice-engine-"_s + m_content.packId);
    setAccessibleName(m_content.title);
    setAccessibleDescription(m_content.subtitle + u" · "_s + m_content.status.text);
    setAttribute(Qt::WA_Hover);
    if (m_onTap)
        setCursor(Qt::PointingHandCursor);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);
    auto *line = new QHBoxLayout;
    line->setSpacing(12);
    // Copied into a local so that the colour function below holds a plain bool and no reference to
    // the row.
    const bool selected = m_content.selected;
    line->addWidget(roleIcon(
                        selected ? u"checkCircle"_s : u"waveform"_s, 18,
                        [selected](const DeskColors &c) { return selected ? c.accent : c.text2; }, this),
                    0, Qt::AlignVCenter);
    auto *words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(roleText(
        m_content.title, 13.5, QFont::DemiBold, [](const DeskColors &c) { return c.text; }, this));
    words->addWidget(roleText(
        m_content.subtitle, 12, QFont::Normal, [](const DeskColors &c) { return c.text2; }, this));
    // The stretch gives the texts the spare width and pushes the status to the end of the line.
    line->addLayout(words, 1);
    line->addWidget(statusView(), 0, Qt::AlignVCenter);
    column->addLayout(line);
    // No value means no transfer and no bar; a value of 0 or less still makes a bar, which then
    // sweeps.
    if (m_content.progress) {
        m_bar = new TransferBar(*m_content.progress, this);
        column->addWidget(m_bar);
    }
}

// Creates the widget for the end of the line, chosen by the status kind and parented to the row.
QWidget *EngineRow::statusView()
{
    const EngineRowStatus &status = m_content.status;
    QWidget *view = nullptr;
    // A new kind needs its own case, because view starts as null and is used right after the
    // switch.
    switch (status.kind) {
    case EngineRowStatusKind::bundled:
        view = new DeskPill(status.text, PillTone::green, {.small = true}, this);
        break;
    case EngineRowStatusKind::installed:
        view = new DeskPill(status.text, PillTone::green, {.icon = u"checkCircle"_s, .small = true}, this);
        break;
    case EngineRowStatusKind::upgrading:
    case EngineRowStatusKind::downloading: {
        // A monospace face gives each digit the same width, so the per cent does not shift
        // sideways as it counts.
        QFont mono = QApplication::font();
        mono.setFamilies({u"monospace"_s});
        mono.setStyleHint(QFont::Monospace);
        setLogicalPixelSize(mono, 12);
        mono.setWeight(QFont::Medium);
        auto *percent = new WrappingText(status.text, mono, std::nullopt, this);
        percent->setColorSource([](const QWidget *widget) { return desk(widget).text2; });
        percent->setWordWrap(false);
        view = percent;
        break;
    }
    case EngineRowStatusKind::failed:
        view = roleText(
            status.text, 12, QFont::Medium, [](const DeskColors &c) { return c.ink(amber); }, this);
        // The cap keeps a long failure message from taking the width the title needs.
        view->setMaximumWidth(220);
        break;
    case EngineRowStatusKind::notInstalled: {
        view = new QWidget(this);
        auto *size = new QHBoxLayout(view);
        size->setContentsMargins(0, 0, 0, 0);
        size->setSpacing(6);
        size->addWidget(roleIcon(
                            u"download"_s, 14, [](const DeskColors &c) { return c.text2; }, view),
                        0, Qt::AlignVCenter);
        auto *text = roleText(
            status.text, 12, QFont::Normal, [](const DeskColors &c) { return c.text2; }, view);
        text->setWordWrap(false);
        size->addWidget(text, 0, Qt::AlignVCenter);
        break;
    }
    }
    view->setObjectName(u"reading-voice-status"_s);
    // Covers the view's children too, so a click on the status reaches the row.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

void EngineRow::tap()
{
    // Calling an empty std::function would throw, so a row without an action ignores the tap.
    if (m_onTap)
        m_onTap();
}

void EngineRow::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_content.selected) {
        // A pen is centred on its path, so half of the 1.5-pixel border falls outside it. Moving
        // the path in by 0.75 keeps the whole border within the widget.
        const double inset = selectedBorder / 2;
        painter.setPen(QPen(QColor::fromRgba(colors.accent), selectedBorder));
        painter.setBrush(QColor::fromRgba(colors.accentSoft()));
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), rowRadius, rowRadius);
        // Returning here means a selected row shows no hover tint.
        return;
    }
    painter.setPen(QPen(QColor::fromRgba(colors.hairline), 0.5));
    painter.setBrush(m_hovered && m_onTap ? QColor::fromRgba(colors.hover) : QColor(Qt::transparent));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), rowRadius, rowRadius);
}

void EngineRow::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // A release outside the row does nothing, so a press can be abandoned by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

void EngineRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    // paintEvent reads the hover flag, so a change to it needs a repaint to be seen.
    update();
}

void EngineRow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    update();
}

} // namespace kestrovale
