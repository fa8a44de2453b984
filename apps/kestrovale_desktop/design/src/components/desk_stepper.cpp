#include "kestrovale/desk/components/desk_stepper.h"

#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_type.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

constexpr double minimumValueWidth = 34;

/// The value between the buttons, centred in the monospaced type.
class StepperValue : public QWidget
{
public:
    StepperValue(QString value, QWidget *parent) : QWidget(parent), text(std::move(value))
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QString text;

    static QFont valueFont() { return DeskType::mono(0, 12.5, {.weight = 600}).font; }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(valueFont());
        return QSize(
            static_cast<int>(std::ceil(std::max(minimumValueWidth, metrics.horizontalAdvance(text)))),
            static_cast<int>(std::ceil(metrics.height())));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(valueFont());
        painter.setPen(QColor::fromRgba(desk(this).text));
        painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, text);
    }
};

DeskIconButtonOptions stepButton(bool present)
{
    return {.iconSize = 15, .boxSize = 28, .disabled = !present};
}

} // namespace

DeskStepper::DeskStepper(QString label, std::function<void()> onMinus, std::function<void()> onPlus,
                         QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const bool minus = bool(onMinus);
    const bool plus = bool(onPlus);
    m_minus = new DeskIconButton(QStringLiteral("minus"), std::move(onMinus), stepButton(minus), this);
    m_value = new StepperValue(std::move(label), this);
    m_plus = new DeskIconButton(QStringLiteral("plus"), std::move(onPlus), stepButton(plus), this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_minus);
    row->addWidget(m_value, 0, Qt::AlignVCenter);
    row->addWidget(m_plus);
}

QString DeskStepper::label() const
{
    return static_cast<StepperValue *>(m_value)->text;
}

void DeskStepper::setLabel(const QString &label)
{
    static_cast<StepperValue *>(m_value)->text = label;
    m_value->updateGeometry();
    m_value->update();
}

void DeskStepper::setOnMinus(std::function<void()> onMinus)
{
    m_minus->setDisabledState(!onMinus);
    m_minus->setOnPressed(std::move(onMinus));
}

void DeskStepper::setOnPlus(std::function<void()> onPlus)
{
    m_plus->setDisabledState(!onPlus);
    m_plus->setOnPressed(std::move(onPlus));
}

void DeskStepper::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(desk(this).fill2));
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

} // namespace kestrovale
