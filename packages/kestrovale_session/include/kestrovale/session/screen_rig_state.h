#pragma once

#include <QStringView>

namespace kestrovale {

/// How a screen shows the read, as it reports it ("screenRig"): mirrored
/// across and upside down, and the scale of its text. A "ts" that is no
/// finite number reads as 1.0.
struct ScreenRigState {
    static constexpr QStringView tag = u"screenRig";

    bool mirrorHorizontal = false;
    bool mirrorVertical = false;
    double textScale = 1.0;

    friend bool operator==(const ScreenRigState &, const ScreenRigState &) = default;
};

} // namespace kestrovale
