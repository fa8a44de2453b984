#pragma once

#include <QColor>

#include <optional>

class QWidget;

namespace kestrovale {

/// Lets package controls drawn for the mobile-style palette (the show list,
/// the device indicators, the add-device sheet's notice banner) sit inside a
/// desk screen: `child` gets the package palette of the desk's brightness
/// with the desk's accent, text colours and separator, on `background` or,
/// without it, the desk's panel colour. The palette follows the desk's when
/// that changes. Applied again it replaces the first one: a widget carries
/// one such palette at most. Answers `child`.
QWidget *withDevicesTheme(QWidget *child, std::optional<QColor> background = std::nullopt);

} // namespace kestrovale
