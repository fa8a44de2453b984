// A caption file's path goes into a filter graph; the temporary folder may
// hold any character. The input is UTF-16 units (lone surrogates included).
//
// ffmpeg's graph parser takes a backslash to keep the next character and
// ends the value at an unescaped "'", ",", ";", "[" or "]"; its option
// parser then does the same with "'" and ":". Undoing both levels of the
// escaped text gives the text back, and neither level meets a character
// that would end the value.
#include "fuzz_check.h"
#include "kestrovale/clip_studio/ffmpeg_video_pipeline.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

namespace {

QString unescaped(const QString &text, QStringView ending)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\') {
            KESTROVALE_FUZZ_CHECK(i + 1 < text.size(), text);
            out += text[++i];
            continue;
        }
        KESTROVALE_FUZZ_CHECK(!ending.contains(text[i]), text);
        out += text[i];
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString text;
    for (size_t i = 0; i + 1 < size; i += 2)
        text += QChar(char16_t(data[i] | (data[i + 1] << 8)));

    const QString escaped = FfmpegVideoPipeline::escapeFilterValue(text);
    const QString optionLevel = unescaped(escaped, u"',;[]");
    KESTROVALE_FUZZ_CHECK(unescaped(optionLevel, u"':") == text, text);
    return 0;
}
