#pragma once

#include <QString>

namespace kestrovale {

/// The output size and frame rate of a video project.
struct ProjectFormat {
    int width = 1080;
    int height = 1920;
    double fps = 30.0;

    /// The preset of an aspect label: "1:1" is 1080 x 1080, "16:9" is
    /// 1920 x 1080, and any other label the default "9:16", 1080 x 1920;
    /// each at 30 frames per second.
    static ProjectFormat preset(const QString &aspectLabel);

    ProjectFormat withFps(double value) const { return {width, height, value}; }
    /// "9:16", "1:1" or "16:9" when the width over the height is within 0.02
    /// of one of them (tried in that order; a height of 0 counts as 1:1),
    /// else the sizes unreduced: "1440:1080".
    QString aspectLabel() const;

    friend bool operator==(const ProjectFormat &, const ProjectFormat &) = default;
};

} // namespace kestrovale
