#include "kestrovale/desk/components/section_label.h"

#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/components/desk_pill.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/upper_case.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace kestrovale {

namespace {

class SectionText : public QWidget
{
public:
    SectionText(QString text, QWidget *parent) : QWidget(parent), label(std::move(text))
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QString label;

    static QFont textFont()
    {
        QFont font = QApplication::font();
        setLogicalPixelSize(font, 11);
        font.setWeight(QFont::DemiBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.44);
        return font;
    }

    QString shown() const { return upperCaseIn(this, label); }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(textFont());
        return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(shown()))),
                     static_cast<int>(std::ceil(metrics.height())));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(textFont());
        painter.setPen(QColor::fromRgba(desk(this).text3));
        const QString text = QFontMetricsF(textFont()).elidedText(shown(), Qt::ElideRight, width() + 0.5);
        painter.drawText(QRectF(rect()), Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, text);
    }
};

} // namespace

SectionLabel::SectionLabel(QString label, DeskPill *pill, QWidget *parent)
    : QWidget(parent), m_text(new SectionText(std::move(label), this)), m_pill(pill)
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_text, 1);
    if (pill)
        row->addWidget(pill, 0, Qt::AlignVCenter);
}

QString SectionLabel::label() const
{
    return static_cast<SectionText *>(m_text)->label;
}

QString SectionLabel::shownText() const
{
    return static_cast<SectionText *>(m_text)->shown();
}

void SectionLabel::setLabel(const QString &label)
{
    static_cast<SectionText *>(m_text)->label = label;
    m_text->updateGeometry();
    m_text->update();
}

} // namespace kestrovale
