#pragma once

#include <QFont>
#include <QLabel>
#include <QRgb>

namespace kestrovale {

struct DeskColors;

/// A label of the page in a logical pixel size and weight, in a colour of
/// the window's palette read when it paints, so that it follows a change of
/// theme.
class InkLabel final : public QLabel
{
public:
    using Ink = QRgb (*)(const DeskColors &colors);

    InkLabel(const QString &text, double pixels, QFont::Weight weight, Ink ink, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Ink m_ink;
};

namespace ink {
QRgb text(const DeskColors &colors);
QRgb text2(const DeskColors &colors);
} // namespace ink

} // namespace kestrovale
