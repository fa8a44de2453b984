#pragma once

#include <QRgb>
#include <QString>
#include <QWidget>

#include <functional>

namespace kestrovale {

/// One line of text at a pixel size, cut with an ellipsis when it does not
/// fit; its colour is asked for when it paints, so a palette change reaches it.
class ElidedLine : public QWidget
{
    Q_OBJECT

public:
    using Ink = std::function<QRgb(const QWidget *)>;

    ElidedLine(QString text, double pixelSize, QFont::Weight weight, Ink ink, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    /// The text as drawn at the current width.
    QString shownText() const;
    QRgb ink() const { return m_ink(this); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    Ink m_ink;
};

} // namespace kestrovale
