#pragma once

#include <QByteArrayView>

namespace kestrovale {

/// True when "ffmpeg -filters" lists the subtitles filter (a line of flags,
/// then "subtitles" and white space), which only a build with libass has.
bool listsSubtitlesFilter(QByteArrayView filterList);

} // namespace kestrovale
