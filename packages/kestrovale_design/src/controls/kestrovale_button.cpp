#include "kestrovale/design/controls/kestrovale_button.h"

#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/theme/font_size.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace kestrovale {

KestrovaleButtonMetrics kestrovaleButtonMetrics(KestrovaleButtonSize size)
{
    switch (size) {
    case KestrovaleButtonSize::lg:
        return {22, 14, 17, 14};
    case KestrovaleButtonSize::md:
        return {18, 10, 16, 12};
    case KestrovaleButtonSize::sm:
        break;
    }
    return {14, 7, 14, 10};
}

namespace {

/// The painted face inside the pressable.
class ButtonFace : public QWidget
{
public:
    ButtonFace(QString caption, KestrovaleButtonKind look, KestrovaleButtonSize metrics, QWidget *parent)
        : QWidget(parent), label(std::move(caption)), kind(look), size(metrics)
    {
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QString label;
    KestrovaleButtonKind kind;
    KestrovaleButtonSize size;

    QFont labelFont() const
    {
        QFont font = QApplication::font();
        setLogicalPixelSize(font, kestrovaleButtonMetrics(size).textSize);
        font.setWeight(QFont::DemiBold);
        return font;
    }

    QRgb background() const
    {
        const KestrovaleColors &colors = KestrovaleColors::of(this);
        switch (kind) {
        case KestrovaleButtonKind::filled:
            return colors.accent();
        case KestrovaleButtonKind::tinted:
            return colors.accentSoft();
        case KestrovaleButtonKind::gray:
            return colors.fill3;
        case KestrovaleButtonKind::prominent:
            return colors.accentFill();
        case KestrovaleButtonKind::plain:
        case KestrovaleButtonKind::ghost:
            break;
        }
        return 0x00000000;
    }

    QRgb foreground() const
    {
        const KestrovaleColors &colors = KestrovaleColors::of(this);
        switch (kind) {
        case KestrovaleButtonKind::filled:
        case KestrovaleButtonKind::prominent:
            return 0xFFFFFFFF;
        case KestrovaleButtonKind::tinted:
            return colors.accentInk();
        case KestrovaleButtonKind::gray:
        case KestrovaleButtonKind::ghost:
            return colors.label;
        case KestrovaleButtonKind::plain:
            break;
        }
        return colors.accent();
    }

    QSize sizeHint() const override
    {
        const KestrovaleButtonMetrics metrics = kestrovaleButtonMetrics(size);
        const QFontMetricsF font(labelFont());
        return QSizeF(std::ceil(font.horizontalAdvance(label) + 2 * metrics.horizontalInset),
                      std::ceil(font.height() + 2 * metrics.verticalInset))
            .toSize();
    }
    QSize minimumSizeHint() const override
    {
        const KestrovaleButtonMetrics metrics = kestrovaleButtonMetrics(size);
        return QSize(static_cast<int>(2 * metrics.horizontalInset), sizeHint().height());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const KestrovaleButtonMetrics metrics = kestrovaleButtonMetrics(size);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(background()));
        painter.drawRoundedRect(QRectF(rect()), metrics.cornerRadius, metrics.cornerRadius);
        const QRectF textBox = QRectF(rect()).adjusted(metrics.horizontalInset, 0, -metrics.horizontalInset,
                                                       0);
        painter.setFont(labelFont());
        painter.setPen(QColor::fromRgba(foreground()));
        const QString shown = QFontMetricsF(labelFont())
                                  .elidedText(label, Qt::ElideRight, textBox.width(), Qt::TextSingleLine);
        painter.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, shown);
    }
};

ButtonFace *faceOf(const Pressable *button)
{
    return static_cast<ButtonFace *>(button->child());
}

} // namespace

KestrovaleButton::KestrovaleButton(QString label, std::function<void()> onPressed, KestrovaleButtonKind kind,
                                   KestrovaleButtonSize size, QWidget *parent)
    : Pressable(new ButtonFace(std::move(label), kind, size, nullptr), std::move(onPressed),
                pressedScaleValue, parent)
{
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QString KestrovaleButton::label() const
{
    return faceOf(this)->label;
}
KestrovaleButtonKind KestrovaleButton::kind() const
{
    return faceOf(this)->kind;
}
KestrovaleButtonSize KestrovaleButton::buttonSize() const
{
    return faceOf(this)->size;
}

void KestrovaleButton::setLabel(const QString &label)
{
    faceOf(this)->label = label;
    faceOf(this)->updateGeometry();
    faceOf(this)->update();
}

void KestrovaleButton::setKind(KestrovaleButtonKind kind)
{
    faceOf(this)->kind = kind;
    faceOf(this)->update();
}

void KestrovaleButton::setButtonSize(KestrovaleButtonSize size)
{
    faceOf(this)->size = size;
    faceOf(this)->updateGeometry();
    faceOf(this)->update();
}

QRgb KestrovaleButton::background() const
{
    return faceOf(this)->background();
}
QRgb KestrovaleButton::foreground() const
{
    return faceOf(this)->foreground();
}

} // namespace kestrovale
