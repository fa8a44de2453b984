#pragma once

#include <QStringView>

namespace kestrovale {

/// The name without its last extension: the text before the last "." when
/// that dot is not the first character (".hidden" has no extension).
QStringView mediaStem(QStringView fileName);

} // namespace kestrovale
