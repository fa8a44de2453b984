#include "kestrovale/design/theme/disabled_palette.h"

#include "kestrovale/design/colors/color_math.h"

#include <QColor>
#include <QPalette>

namespace kestrovale {

namespace {

QRgb dimmed(QRgb color)
{
    return withOpacity(color, qAlpha(color) / 255.0 * disabledOpacity);
}

} // namespace

void setDisabledColors(QPalette &palette)
{
    const auto activeOf = [&palette](QPalette::ColorRole role) {
        return palette.color(QPalette::Active, role).rgba();
    };
    const auto setDisabled = [&palette](QPalette::ColorRole role, QRgb color) {
        palette.setColor(QPalette::Disabled, role, QColor::fromRgba(color));
    };

    // Text stays translucent, so that it dims the same over whichever ground
    // the style puts under it.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText,
          QPalette::PlaceholderText, QPalette::BrightText, QPalette::ToolTipText, QPalette::Link,
          QPalette::LinkVisited})
        setDisabled(role, dimmed(activeOf(role)));

    // Grounds, lines and bevels are opaque over the window, as the kit's own
    // controls fade into it; the window itself is what they fade into.
    const QRgb window = activeOf(QPalette::Window);
    setDisabled(QPalette::Window, window);
    for (const QPalette::ColorRole role :
         {QPalette::Base, QPalette::AlternateBase, QPalette::Button, QPalette::Highlight,
          QPalette::ToolTipBase, QPalette::Mid, QPalette::Midlight, QPalette::Dark, QPalette::Shadow})
        setDisabled(role, compositeOver(dimmed(activeOf(role)), window));

    setDisabled(QPalette::Light, 0x00000000);
}

} // namespace kestrovale
