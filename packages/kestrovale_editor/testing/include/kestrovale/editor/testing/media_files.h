#pragma once

#include <QString>
#include <QStringList>

namespace kestrovale::testing {

/// "-f lavfi -i <graph>": one of ffmpeg's generated sources as an input.
QStringList lavfiInput(const char *graph);

/// Makes a media file with Debian ffmpeg's lavfi sources: runs
/// "ffmpeg -v error -y <arguments> <output>" and fails the test when ffmpeg
/// is missing or fails, so that media tests never skip.
void makeMedia(const QStringList &arguments, const QString &output);

} // namespace kestrovale::testing
