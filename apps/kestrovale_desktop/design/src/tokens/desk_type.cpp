#include "kestrovale/desk/tokens/desk_type.h"

#include "kestrovale/design/theme/font_size.h"

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {

QStringList DeskType::monoFamilies()
{
    return {u"SF Mono"_s,          u"Menlo"_s,    u"JetBrains Mono"_s, u"Consolas"_s,
            u"DejaVu Sans Mono"_s, u"monospace"_s};
}

TextStyle DeskType::mono(QRgb color, double size, MonoOptions options)
{
    QFont font;
    font.setFamilies(monoFamilies());
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    setLogicalPixelSize(font, size);
    font.setWeight(QFont::Weight(options.weight));
    if (options.letterSpacing)
        font.setLetterSpacing(QFont::AbsoluteSpacing, *options.letterSpacing);
    return {.font = font, .color = color};
}

} // namespace kestrovale
