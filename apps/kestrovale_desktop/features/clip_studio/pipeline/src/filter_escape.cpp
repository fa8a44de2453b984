#include "kestrovale/clip_studio/ffmpeg_video_pipeline.h"

namespace kestrovale {

namespace {

// Every special character of the level behind a backslash. All of them are
// ASCII, so going by UTF-16 units is going by code points.
QString escaped(const QString &text, QStringView special)
{
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar unit : text) {
        if (special.contains(unit))
            out += u'\\';
        out += unit;
    }
    return out;
}

} // namespace

QString FfmpegVideoPipeline::subtitlesFilter(const QString &path)
{
    return QStringLiteral("subtitles=filename=") + escapeFilterValue(path);
}

QString FfmpegVideoPipeline::escapeFilterValue(const QString &text)
{
    // The graph parser unescapes first and hands the option parser what is
    // left, so the option level is escaped first and the graph level over it.
    return escaped(escaped(text, u"\\':"), u"\\',;[]");
}

} // namespace kestrovale
