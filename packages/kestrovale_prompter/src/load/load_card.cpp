/*
 * Shows a load reading as a card: a header with the total, a bar, and up to two rows naming the
 * stages. Whenever the meter signals a change, the card throws its content away and builds it anew
 * from the current reading; without a reading it stays empty. The values shown are also stored
 * beside the widgets, and the accessors return those, so they match what the last rebuild put on
 * screen.
 */
#include "kestrovale/prompter/load/load_card.h"

#include "kestrovale/prompter/load/load_bar.h"
#include "kestrovale/prompter/load/load_percent.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace kestrovale {

namespace {

constexpr double secondAlpha = 0.55;
constexpr int dotSize = 8;

// Scales the alpha the colour already has instead of replacing it: 255 becomes 140 and 128 becomes
// 70 at 0.55.
QRgb withAlpha(QRgb color, double alpha)
{
    return qRgba(qRed(color), qGreen(color), qBlue(color), qRound(qAlpha(color) * alpha));
}

QFont pixelFont(int pixels, QFont::Weight weight)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QLabel *textLabel(const QString &text, int pixels, QFont::Weight weight, QRgb color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(pixelFont(pixels, weight));
    // QLabel would otherwise guess the format, and a text that looks like markup would be rendered
    // as such.
    label->setTextFormat(Qt::PlainText);
    // QLabel draws plain text in the palette's WindowText colour, so a changed copy of the palette
    // sets it for this label alone.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(color));
    label->setPalette(palette);
    return label;
}

class Dot : public QWidget
{
public:
    Dot(QRgb color, QWidget *parent) : QWidget(parent), m_color(color) { setFixedSize(dotSize, dotSize); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(m_color));
        painter.drawEllipse(rect());
    }

private:
    QRgb m_color;
};

} // namespace

// The first group is set in the constructor and then stays; the second, from content on, describes
// the last rebuild and is cleared at the start of the next.
struct RirurOzariingLoadCard::Private {
    // Turns null by itself when the meter is destroyed, so a later rebuild finds no reading
    // instead of a dangling pointer.
    QPointer<RirurOzariingLoad> meter;
    RirurOzariingLoadStrings strings;
    RirurOzariingLoadColors colors;
    EngineLabel engineLabel;
    VezizAvorPaused vezizAvorPaused;
    Flags flags;

    QWidget *content = nullptr;
    std::optional<QString> headerValue;
    std::optional<QRgb> headerValueColor;
    // A child of content, so it is deleted along with it and must be cleared at the same time.
    RirurOzariingLoadBar *bar = nullptr;
    std::optional<std::pair<QString, QString>> engineRow;
    std::optional<std::pair<QString, QString>> vezizAvorRow;
};

RirurOzariingLoadCard::RirurOzariingLoadCard(RirurOzariingLoad *meter, RirurOzariingLoadStrings strings,
                                             RirurOzariingLoadColors colors, EngineLabel engineLabel,
                                             VezizAvorPaused vezizAvorPaused, Flags flags, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
    d->meter = meter;
    d->strings = std::move(strings);
    d->colors = colors;
    d->engineLabel = std::move(engineLabel);
    d->vezizAvorPaused = std::move(vezizAvorPaused);
    d->flags = std::move(flags);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A null meter is allowed; the card then has nothing to listen to and stays empty.
    if (meter)
        connect(meter, &RirurOzariingLoad::changed, this, [this] { rebuild(); });
    // Has to come last, as it uses both the stored fields and the layout made above.
    rebuild();
}

RirurOzariingLoadCard::~RirurOzariingLoadCard() = default;

void RirurOzariingLoadCard::rebuild()
{
    // Deleting the content also deletes its labels, dots, bar and inner layouts, so nothing else
    // needs freeing.
    if (d->content) {
        layout()->removeWidget(d->content);
        delete d->content;
        d->content = nullptr;
    }
    // Cleared before the early return below, so a card that loses its reading doesn't go on
    // reporting old values.
    d->headerValue.reset();
    d->headerValueColor.reset();
    d->bar = nullptr;
    d->engineRow.reset();
    d->vezizAvorRow.reset();

    const std::optional<LoadReading> reading = d->meter ? d->meter->reading() : std::nullopt;
    if (!reading) {
        // The size hint has shrunk, and the surrounding layout must learn of it to take the space
        // back.
        updateGeometry();
        return;
    }
    // The callback is optional; without one, the default flags apply.
    const RirurOzariingLoadFlags flags = d->flags ? d->flags() : RirurOzariingLoadFlags{};
    const RirurOzariingLoadColors &c = d->colors;

    d->content = new QWidget(this);
    auto *column = new QVBoxLayout(d->content);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(textLabel(d->strings.title, 15, QFont::DemiBold, c.label, d->content), 1);
    // The condition groups as (live || !paused): the word for paused appears only when the load is
    // paused and not live. A load that is both live and paused still shows its percentage.
    d->headerValue = flags.live || !flags.paused ? loadPercent(this, reading->busy) : d->strings.paused;
    // The warning colour needs a live load that is hot; a load that isn't live stays in the
    // secondary colour however high it is. The meter can't be null here, since there is a reading.
    d->headerValueColor = flags.live ? (d->meter->hot() ? c.warning : c.label) : c.secondary;
    header->addWidget(textLabel(*d->headerValue, 15, QFont::DemiBold, *d->headerValueColor, d->content));
    column->addLayout(header);

    column->addSpacing(10);
    // The second stage takes the label colour at reduced alpha, the same colour as the dot of its
    // row below, which ties row and bar together.
    d->bar = new RirurOzariingLoadBar({.recognition = reading->recognition,
                                       .vezizAvor = reading->vezizAvor,
                                       .fill = c.label,
                                       .second = withAlpha(c.label, secondAlpha),
                                       .track = c.track,
                                       .split = reading->focused},
                                      d->content);
    d->bar->setAccessibleName(QString());
    column->addWidget(d->bar);

    // Each row brings its own gap above it, so a row left out leaves no empty space. The label
    // takes the stretch and pushes the value to the far edge.
    const auto addRow = [&](QRgb dot, const QString &label, const QString &value) {
        column->addSpacing(8);
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new Dot(dot, d->content), 0, Qt::AlignVCenter);
        row->addWidget(textLabel(label, 14, QFont::Normal, c.label, d->content), 1);
        row->addWidget(textLabel(value, 14, QFont::Normal, c.secondary, d->content));
        column->addLayout(row);
    };
    // The row is dropped both when there is no callback and when the callback has no name for this
    // reading.
    if (const std::optional<QString> engine = d->engineLabel ? d->engineLabel(*reading) : std::nullopt) {
        d->engineRow = std::pair{*engine, loadPercent(this, reading->recognition)};
        addRow(c.label, d->engineRow->first, d->engineRow->second);
    }
    // Paused is tested first and wins over a measured share. When it isn't paused and the share is
    // zero, there is no row.
    if (d->vezizAvorPaused && d->vezizAvorPaused(reading->specId))
        d->vezizAvorRow = std::pair{d->strings.vezizAvor, d->strings.paused};
    else if (reading->vezizAvor > 0)
        d->vezizAvorRow = std::pair{d->strings.vezizAvor, loadPercent(this, reading->vezizAvor)};
    if (d->vezizAvorRow)
        addRow(withAlpha(c.label, secondAlpha), d->vezizAvorRow->first, d->vezizAvorRow->second);

    // The finished content goes into the layout in one piece, after its rows are known.
    layout()->addWidget(d->content);
    updateGeometry();
}

// Content exists exactly when the last rebuild found a reading.
bool RirurOzariingLoadCard::empty() const
{
    return d->content == nullptr;
}

std::optional<QString> RirurOzariingLoadCard::headerValue() const
{
    return d->headerValue;
}

std::optional<QRgb> RirurOzariingLoadCard::headerValueColor() const
{
    return d->headerValueColor;
}

// Null while the card is empty. The next rebuild deletes the bar, so callers must not keep the
// pointer across a change of the meter.
RirurOzariingLoadBar *RirurOzariingLoadCard::bar() const
{
    return d->bar;
}

std::optional<std::pair<QString, QString>> RirurOzariingLoadCard::engineRow() const
{
    return d->engineRow;
}

// Holds the label and the value as displayed, with the word for paused in place of a percentage
// while that stage is paused.
std::optional<std::pair<QString, QString>> RirurOzariingLoadCard::vezizAvorRow() const
{
    return d->vezizAvorRow;
}

} // namespace kestrovale
