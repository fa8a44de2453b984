#pragma once

#include "kestrovale/desk/tokens/desk_colors.h"

#include <QFont>
#include <QLabel>

#include <functional>

namespace kestrovale {

/// Which colour of the window's palette a text of the AI settings takes.
using DeskAiInkRole = std::function<QRgb(const DeskColors &)>;

/// A wrapping text in a palette colour read when it paints, so that a theme
/// change reaches it without a rebuild.
class DeskAiInkText : public QLabel
{
public:
    DeskAiInkText(const QString &text, double size, QFont::Weight weight, DeskAiInkRole role,
                  QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DeskAiInkRole m_role;
};

inline QRgb deskAiPrimaryInk(const DeskColors &colors)
{
    return colors.text;
}
inline QRgb deskAiSecondaryInk(const DeskColors &colors)
{
    return colors.text2;
}
inline QRgb deskAiTertiaryInk(const DeskColors &colors)
{
    return colors.text3;
}

/// A thin line across the section in the palette's line colour.
class DeskAiDivider : public QWidget
{
public:
    explicit DeskAiDivider(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// The 4-pixel bar of the model's running download.
class DeskAiProgressBar : public QWidget
{
public:
    DeskAiProgressBar(double fraction, QWidget *parent = nullptr);
    double fraction() const { return m_fraction; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fraction;
};

} // namespace kestrovale
