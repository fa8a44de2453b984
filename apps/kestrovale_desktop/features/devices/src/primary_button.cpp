/*
 * Draws and runs a wide button with a wrapped label, an optional spinner and its own accessibility
 * interface. A missing callback is the disabled state, and the colours, the reported state and the
 * offered actions all follow from it. The height, the label's place and the painted text each wrap
 * the label anew through the same function, font and room, which is what keeps them in agreement;
 * a change to the wrapping must stay in that one place.
 */
#include "primary_button.h"

#include "busy_spinner.h"

#include "kestrovale/design/theme/font_size.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace kestrovale {

namespace {

constexpr double labelSize = 16;
constexpr int sideInset = 16;
constexpr int verticalInset = 12;
constexpr int leastHeight = 48;
constexpr QRgb white = 0xFFFFFFFF;

class PrimaryButtonAccessible : public QAccessibleWidget
{
public:
    explicit PrimaryButtonAccessible(PrimaryButtonFace *face) : QAccessibleWidget(face, QAccessible::Button)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Disabled here means having no callback, whatever the widget's own enabled flag says.
        state.disabled = face()->isDisabledState();
        state.busy = face()->spinner() != nullptr;
        return state;
    }
    QStringList actionNames() const override
    {
        if (face()->isDisabledState())
            return {};
        return {pressAction()};
    }
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            face()->press();
    }

private:
    // The cast holds because the constructor accepts no other kind of widget.
    PrimaryButtonFace *face() const { return static_cast<PrimaryButtonFace *>(widget()); }
};

QAccessibleInterface *primaryButtonAccessibleFactory(const QString &className, QObject *object)
{
    // The name must equal the meta-object's class name, namespace included, so renaming the class
    // means changing this string too. Returning null lets Qt go on to its other factories.
    if (className == QLatin1String("kestrovale::PrimaryButtonFace") && object && object->isWidgetType())
        return new PrimaryButtonAccessible(static_cast<PrimaryButtonFace *>(object));
    return nullptr;
}

void installPrimaryButtonAccessibility()
{
    static bool installed = false;
    // Factories are registered for the whole process, so only the first button installs this one;
    // exchange gives back the old value, false just once.
    if (!std::exchange(installed, true))
        QAccessible::installFactory(&primaryButtonAccessibleFactory);
}

QRgb withAlpha(QRgb colour, double opacity)
{
    // Scales the alpha the colour already has: an opaque 255 at 0.4 becomes 102, and at 0.8 it
    // becomes 204.
    return qRgba(qRed(colour), qGreen(colour), qBlue(colour), int(std::lround(qAlpha(colour) * opacity)));
}

} // namespace

PrimaryButtonFace::PrimaryButtonFace(QString label, QRgb colour, std::function<void()> onPressed, bool busy,
                                     QWidget *parent)
    : DeskControl(parent), m_label(std::move(label)), m_colour(colour), m_onPressed(std::move(onPressed))
{
    installPrimaryButtonAccessibility();
    setActive(bool(m_onPressed));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(m_label);
    if (busy)
        m_spinner = new BusySpinner(white, this);
}

QRgb PrimaryButtonFace::fillColour() const
{
    return isDisabledState() ? withAlpha(m_colour, 0.4) : m_colour;
}

QRgb PrimaryButtonFace::textColour() const
{
    return isDisabledState() ? withAlpha(white, 0.8) : white;
}

QFont PrimaryButtonFace::labelFont() const
{
    QFont font = QApplication::font();
    setLogicalPixelSize(font, labelSize);
    font.setWeight(QFont::DemiBold);
    return font;
}

double PrimaryButtonFace::labelRoom(int width) const
{
    const double lead = m_spinner ? BusySpinner::side + spinnerGap : 0;
    // The spinner and its gap are taken from the label's room, so a busy button may wrap earlier.
    // A width of 300 without a spinner leaves 300 - 32 = 268; the floor of 1 keeps the room
    // positive on a very narrow face.
    return std::max(1.0, width - 2.0 * sideInset - lead);
}

QStringList PrimaryButtonFace::linesFor(int width) const
{
    const QFont font = labelFont();
    const double room = labelRoom(width);
    QTextLayout layout(m_label, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        // An invalid line means that the text is used up.
        if (!line.isValid())
            break;
        line.setLineWidth(room);
        // Counts the lines already taken: with maxLines at 2 this holds on the second pass, when
        // one line is in the list.
        if (lines.size() == maxLines - 1) {
            // The last line takes the rest, cut where it does not fit.
            const QString rest = m_label.mid(line.textStart()).trimmed();
            lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, room));
            break;
        }
        lines.append(m_label.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    // At least one entry is kept, so the height and the label's rectangle are never reckoned from
    // zero lines.
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

QStringList PrimaryButtonFace::shownLines() const
{
    return linesFor(width());
}

int PrimaryButtonFace::heightForWidth(int width) const
{
    const double lineHeight = QFontMetricsF(labelFont()).lineSpacing();
    const int text = int(std::ceil(lineHeight * linesFor(width).size()));
    // With a line spacing of 20, one line needs 20 + 24 = 44 and gets the least height of 48,
    // while two lines need 40 + 24 = 64.
    return std::max(leastHeight, text + 2 * verticalInset);
}

QSize PrimaryButtonFace::sizeHint() const
{
    // A face not yet laid out may be very narrow; measuring it at 200 or more keeps the hint from
    // counting a second line for that reason alone.
    const int width = std::max(this->width(), 200);
    return {width, heightForWidth(width)};
}

QSize PrimaryButtonFace::minimumSizeHint() const
{
    return {2 * sideInset, leastHeight};
}

QRectF PrimaryButtonFace::labelRect() const
{
    const QFontMetricsF metrics(labelFont());
    const QStringList lines = shownLines();
    double textWidth = 0;
    for (const QString &line : lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    textWidth = std::min(textWidth, labelRoom(width()));
    const double lead = m_spinner ? BusySpinner::side + spinnerGap : 0;
    const double textHeight = metrics.lineSpacing() * lines.size();
    // Spinner, gap and text are centred as one block. With a lead of 30 and a text of 100 in a
    // width of 300, the block starts at (300 - 30 - 100) / 2 = 85 and the text at 115.
    const double left = (width() - lead - textWidth) / 2 + lead;
    return {left, (height() - textHeight) / 2, textWidth, textHeight};
}

void PrimaryButtonFace::resizeEvent(QResizeEvent *event)
{
    DeskControl::resizeEvent(event);
    if (!m_spinner)
        return;
    const QRectF label = labelRect();
    // Steps back from the label by the gap and the spinner's side, which is the start of the
    // centred block.
    m_spinner->move(int(std::lround(label.left() - spinnerGap - BusySpinner::side)),
                    (height() - BusySpinner::side) / 2);
}

void PrimaryButtonFace::tapped(QPointF)
{
    press();
}

void PrimaryButtonFace::press()
{
    // Assistive technology calls this without looking at the disabled state first, so the check
    // has to be here.
    if (m_onPressed)
        m_onPressed();
}

void PrimaryButtonFace::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = QColor::fromRgba(fillColour());
    if (isPressed() && !isDisabledState())
        fill = fill.darker(112);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);

    painter.setFont(labelFont());
    painter.setPen(QColor::fromRgba(textColour()));
    const QRectF label = labelRect();
    const double lineHeight = QFontMetricsF(labelFont()).lineSpacing();
    const QStringList lines = shownLines();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Each line's box is as wide as the widest line, so a shorter one is centred beneath or
        // above it.
        const QRectF line(label.left(), label.top() + i * lineHeight, label.width(), lineHeight);
        painter.drawText(line, Qt::AlignCenter | Qt::TextSingleLine, lines[i]);
    }
}

PrimaryButton::PrimaryButton(QString label, QRgb colour, std::function<void()> onPressed, bool busy,
                             QWidget *parent)
    : QWidget(parent),
      m_face(new PrimaryButtonFace(std::move(label), colour, std::move(onPressed), busy, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(sideInset, 4, sideInset, 16);
    column->addWidget(m_face);
}

} // namespace kestrovale
