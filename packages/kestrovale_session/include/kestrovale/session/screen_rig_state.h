#pragma once

namespace kestrovale {

/// How a screen shows the read, as it reports it ("screenRig"): mirrored
/// across and upside down, and the scale of its text.
struct ScreenRigState {
    bool mirrorHorizontal = false;
    bool mirrorVertical = false;
    double textScale = 1.0;

    friend bool operator==(const ScreenRigState &, const ScreenRigState &) = default;
};

} // namespace kestrovale
