#pragma once

#include "kestrovale/core/enum_names.h"

#include <QString>
#include <QWidget>

namespace kestrovale {

class DeskIcon;

/// How a row's leading glyph stands: showing, ticked, or neither.
enum class TallyLook { filled, outlined, plain };
constexpr auto enumNamesOf(TallyLook)
{
    return enumNameList(u"TallyLook", {u"filled", u"outlined", u"plain"});
}

/// The leading glyph of a device row: a 30 by 30 square with corners of 7
/// holding the glyph at 18. Filled: the accent with a white glyph; outlined:
/// a 1.5-pixel border and the glyph in the accent, or in the warning colour
/// when `warn`; plain: the neutral fill with the glyph in the text colour.
/// Keyed "tally-" and the look's name. Colours are read when it paints.
class DeviceTally : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 30;

    DeviceTally(const QString &glyph, TallyLook look, bool warn, QWidget *parent = nullptr);

    TallyLook look() const { return m_look; }
    bool warns() const { return m_warn; }
    DeskIcon *icon() const { return m_icon; }

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRgb tone() const;

    TallyLook m_look;
    bool m_warn;
    DeskIcon *m_icon;
};

} // namespace kestrovale
