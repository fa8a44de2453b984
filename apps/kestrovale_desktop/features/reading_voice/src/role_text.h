#pragma once

#include "kestrovale/desk/tokens/desk_colors.h"

#include <QFont>
#include <QString>

#include <functional>

class QWidget;

namespace kestrovale {

class DeskIcon;
class WrappingText;

/// Which colour of the window's palette a part of the sheet takes; read
/// again when the palette changes, so a theme switch reaches an open sheet.
using ColorRole = std::function<QRgb(const DeskColors &)>;

/// A text that wraps at word boundaries, at `size` logical pixels.
WrappingText *roleText(const QString &text, double size, QFont::Weight weight, ColorRole role,
                       QWidget *parent);
/// A desk icon; `parent` must sit under the window's palette already.
DeskIcon *roleIcon(const QString &name, double size, ColorRole role, QWidget *parent);

} // namespace kestrovale
