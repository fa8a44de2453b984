#pragma once

#include "kestrovale/devices/cast_indicator_icon.h"
#include "kestrovale/devices/device_indicators.h"

#include <QString>

namespace kestrovale {

/// The title bar gives its devices icon the same three colours as its cast icon.
using DevicesIndicatorColours = CastIndicatorColours;

/// The title bar's devices icon: the devices glyph in the active colour while
/// a linked device of the user's own is online, else in the idle colour, and
/// while texts move between them a small swap mark in its corner (keyed
/// "devices-transfer-mark").
class DevicesIndicatorIcon : public ToolbarGlyph
{
    Q_OBJECT

public:
    static constexpr int markSize = 10;
    static constexpr int markGlyphSize = 8;

    explicit DevicesIndicatorIcon(DevicesIndicatorColours colours, QWidget *parent = nullptr);
    void setIndicator(const DevicesIndicator &indicator, const QString &label);
    const DevicesIndicator &indicator() const { return m_indicator; }

private:
    DevicesIndicatorColours m_colours;
    DevicesIndicator m_indicator;
};

} // namespace kestrovale
