#pragma once

namespace kestrovale {

/// How the interface moves. Colour and size changes of controls animate over
/// `standardMs`; with `reduced` set, notices, the thinking text and other
/// animated elements drop or shorten their motion.
struct KestrovaleMotion {
    static constexpr int standardMs = 140;

    /// True when the user wants animations off. An app-wide setting, false until
    /// the platform layer reads the system's choice; UI thread only.
    static bool reduced();
    static void setReduced(bool reduced);
};

} // namespace kestrovale
