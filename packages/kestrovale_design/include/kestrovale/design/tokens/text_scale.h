#pragma once

namespace kestrovale {

/// The user's text enlargement: an app-wide factor (1.0 unless the user enlarged
/// text), read by compact controls that change their layout for large text.
struct TextScale {
    static double factor();
    static void setFactor(double factor);
};

/// By how much the text scale enlarges a 15-point font: its scaled size over 15.
double textScaleRatio(double factor = TextScale::factor());

/// True when `textScaleRatio` is above 1.5 (exactly 1.5 is not).
bool isAccessibilityTextSize(double factor = TextScale::factor());

} // namespace kestrovale
