/*
 * Holds the built-in reading themes, finds them by id, and derives a control surface colour and a
 * JSON form from a theme.
 */
#include "kestrovale/prompter/theme/reading_theme.h"

#include "kestrovale/design/colors/color_math.h"

namespace kestrovale {

// Built once and never changed, so references to its entries stay valid and an id keeps giving the
// same address, which ControlSurfaceTheme::setTheme compares.
const QList<ReadingTheme> &ReadingTheme::presets()
{
    // clang-format off
    static const QList<ReadingTheme> all{
        {QStringLiteral("classic"), 0xFFFFFFFF, 0xFF08090B, 0xFFFF375F, 0xFFFFFFFF, ThemeScenario::mirror},
        {QStringLiteral("green"),   0xFF5BE885, 0xFF000000, 0xFF5BE885, 0xFF00140A, ThemeScenario::mirror},
        {QStringLiteral("amber"),   0xFFFFC267, 0xFF000000, 0xFFFFC267, 0xFF1A1000, ThemeScenario::dim},
        {QStringLiteral("red"),     0xFFFF5A52, 0xFF000000, 0xFFFF5A52, 0xFF1C0300, ThemeScenario::dark},
        {QStringLiteral("paper"),   0xFF14110D, 0xFFF6F3EC, 0xFFFFD54D, 0xFF14110D, ThemeScenario::bright},
        {QStringLiteral("sepia"),   0xFF3A2E20, 0xFFEFE3CC, 0xFFF2C94C, 0xFF3A2E20, ThemeScenario::bright},
    };
    // clang-format on
    return all;
}

const ReadingTheme &ReadingTheme::classic()
{
    return presets().front();
}

const ReadingTheme &ReadingTheme::byId(QStringView id)
{
    for (const ReadingTheme &theme : presets())
        if (theme.id == id)
            return theme;
    // An unknown id is no error: it gives the classic theme.
    return classic();
}

QRgb ReadingTheme::controlSurface(double opacity) const
{
    return withOpacity(lerpColor(bg, fg, 0.14), opacity);
}

OrderedJson ReadingTheme::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["id"] = toJsonString(id);
    // Colours are written as unsigned numbers with alpha in the top byte: 0xFF08090B becomes
    // 4278716683.
    json["bg"] = quint32(bg);
    json["fg"] = quint32(fg);
    json["fill"] = quint32(fill);
    json["ink"] = quint32(ink);
    return json;
}

} // namespace kestrovale
