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

/// Coloured text and the ground it is drawn on.
struct ColouredText {
    QPalette::ColorRole ink;
    QPalette::ColorRole ground;
};

/// White on the accent, or the accent on a field or a window, is readable at
/// full strength only: at the disabled opacity on a light window, white on
/// the faded accent is white on pale pink. Links are drawn in fields and in
/// labels on the window.
constexpr ColouredText colouredTexts[] = {
    {QPalette::HighlightedText, QPalette::Highlight},
    {QPalette::Link, QPalette::Base},
    {QPalette::Link, QPalette::Window},
    {QPalette::LinkVisited, QPalette::Base},
    {QPalette::LinkVisited, QPalette::Window},
};

} // namespace

void setDisabledColors(QPalette &palette)
{
    const auto activeOf = [&palette](QPalette::ColorRole role) {
        return palette.color(QPalette::Active, role).rgba();
    };
    const auto disabledOf = [&palette](QPalette::ColorRole role) {
        return palette.color(QPalette::Disabled, role).rgba();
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

    // Coloured text that would vanish on its faded ground reads as the
    // disabled text does; it is not pressable anyway.
    for (const ColouredText &text : colouredTexts) {
        const QRgb ground = disabledOf(text.ground);
        if (contrastRatio(compositeOver(disabledOf(text.ink), ground), ground) < readableDisabledContrast)
            setDisabled(text.ink, disabledOf(QPalette::Text));
    }

    setDisabled(QPalette::Light, 0x00000000);
}

} // namespace kestrovale
