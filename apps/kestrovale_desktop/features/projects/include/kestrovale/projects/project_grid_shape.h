#pragma once

namespace kestrovale {

/// How the projects page lays its cards out at one available width.
struct ProjectGridShape {
    static constexpr int cardHeight = 176;
    static constexpr int gap = 16;
    /// A column needs room for a card of 268 and its gap.
    static constexpr int columnStep = 284;
    static constexpr int maxColumns = 6;

    int columns = 1;
    /// The width that leaves `gap` between the columns and fills the line.
    double cardWidth = 0;

    friend bool operator==(const ProjectGridShape &, const ProjectGridShape &) = default;
};

/// floor((width + gap) / columnStep) columns, kept between 1 and
/// `maxColumns`, each (width − (columns − 1) × gap) / columns wide.
ProjectGridShape projectGridShape(double availableWidth);

} // namespace kestrovale
