#pragma once

#include "kestrovale/desk/components/desk_ink_label.h"

#include <QRgb>
#include <QWidget>

#include <functional>

class QTextEdit;

namespace kestrovale {

struct DeskColors;

/// The orange of warnings, failed answers and stale proposals.
inline constexpr QRgb aiWarningOrange = 0xFFFF9F0A;

/// A label of the panel in a palette role. Its text is always plain: what
/// the model, the script or a provider says is never read as markup and
/// never opens a link.
DeskInkLabel *aiPlainLabel(const QString &text, double size, QFont::Weight weight, DeskInkLabel::Role role,
                           QWidget *parent);

/// A rounded box behind its children, its colours read from the palette
/// whenever it paints.
class AiGround : public QWidget
{
public:
    using Paint = std::function<QRgb(const DeskColors &)>;

    AiGround(Paint fill, Paint border, double radius, QWidget *parent);
    void setBorder(Paint border);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Paint m_fill;
    Paint m_border;
    double m_radius;
};

/// The failure box: a "warn" mark in orange beside the message, on orange
/// at 12 %.
QWidget *aiErrorBox(const QString &message, QWidget *parent);

/// The thin pulsing caret after text that is still arriving: on a line of
/// its own, or at the end of the last line of a label or an editor, where
/// it stays as they are laid out again.
QWidget *aiCaret(QWidget *parent);
QWidget *aiCaretAfter(QLabel *text);
QWidget *aiCaretAfter(QTextEdit *text);

/// The sparkle on the accent's soft square.
QWidget *aiSparkleTile(int edge, double iconSize, QWidget *parent);

} // namespace kestrovale
