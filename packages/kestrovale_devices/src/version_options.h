#pragma once

#include "kestrovale/devices/device_row.h"
#include "kestrovale/domain/script.h"

#include <QList>
#include <QString>

namespace kestrovale {

/// The language's English name, else the code itself.
QString languageNameOf(const QString &code);

/// The entries of a version menu: the script's own text (its language's
/// name and `original`), then each version in the script's order; empty
/// for a script without versions.
QList<VersionOption> versionOptionsOf(const Script &script, const QString &original);

} // namespace kestrovale
