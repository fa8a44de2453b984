#pragma once

#include <QRgb>
#include <QString>
#include <QWidget>

namespace kestrovale {

/// One line of text cut with an ellipsis to the width it is given; a QLabel
/// would wrap or push its neighbours instead.
class StationElidedText : public QWidget
{
public:
    StationElidedText(double pixelSize, QFont::Weight weight, QWidget *parent);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setInk(QRgb color);
    void setWeight(QFont::Weight weight);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QRgb m_ink = 0xFF000000;
};

} // namespace kestrovale
