#pragma once

namespace kestrovale {

/// The process-wide cache behind `DeskColors::ink`, keyed by the palette's grounds
/// and the colour asked for. It is emptied whole rather than evicted: it never
/// holds more than `capacity` entries. UI thread only.
struct InkCache {
    static constexpr int capacity = 256;
    static int size();
    static void clear();
};

} // namespace kestrovale
