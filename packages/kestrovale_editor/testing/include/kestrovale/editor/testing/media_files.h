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

/// An H.264 and AAC clip of a generated picture and sound (lavfi graphs),
/// cut to the shorter of the two: the clips the editor's screens show.
void makeClip(const QString &picture, const QString &sound, const QString &output);

} // namespace kestrovale::testing
