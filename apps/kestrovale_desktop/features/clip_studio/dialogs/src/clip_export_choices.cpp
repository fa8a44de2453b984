/*
 * Holds the rules behind the dialogs without any widget: suggested names, sizes as text, the flags
 * and format being chosen, and the phase of a running export. Setters quietly ignore what the clip
 * does not allow, so callers read the value back after setting it.
 */
#include "kestrovale/clip_studio/clip_export_choices.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace kestrovale {

QString clipExportStem(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // `dot` is -1 without a dot and 0 for a leading one, and both keep the whole name;
    // "trip.v2.mov" gives "trip.v2".
    return dot <= 0 ? name : name.left(dot);
}

QString suggestedClipExportName(const MediaSource &source)
{
    const QString shown = source.displayName.value_or(u"export"_s);
    // Taken from the path and not from the shown name: "Trip.mp4" shown for a file ending in
    // ".MOV" gives "Trip-edit.mov".
    const QString extension = source.path.endsWith(u".mov"_s, Qt::CaseInsensitive) ? u"mov"_s : u"mp4"_s;
    return clipExportStem(shown) + u"-edit."_s + extension;
}

QString suggestedCombineExportName()
{
    return u"combined.mp4"_s;
}

QString withClipExportExtension(const QString &path, const QString &suggestedName)
{
    if (path.endsWith(u".mp4"_s, Qt::CaseInsensitive) || path.endsWith(u".mov"_s, Qt::CaseInsensitive))
        return path;
    // The extension is added and never swapped: "clip.avi" with a suggested "a-edit.mov" becomes
    // "clip.avi.mov".
    const QString extension = suggestedName.endsWith(u".mov"_s, Qt::CaseInsensitive) ? u".mov"_s : u".mp4"_s;
    return path + extension;
}

QString clipExportBaseName(const QString &path)
{
    // Without a separator `cut` is -1, so `mid(0)` returns the whole path; a path ending in a
    // separator gives an empty name.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

QString clipExportMegabytes(qint64 bytes)
{
    return QString::number(static_cast<double>(bytes) / 1048576.0, 'f', 1) + u" MB"_s;
}

// A trimmed clip starts on its selection and captions start burned in; without a trim the range
// stays whole for good.
ClipExportOptions::ClipExportOptions(bool hasTrim, bool hasCaptions, bool proxy)
    : m_hasTrim(hasTrim), m_hasCaptions(hasCaptions), m_proxy(proxy),
      m_range(hasTrim ? ExportRange::selection : ExportRange::whole), m_burn(hasCaptions)
{
}

void ClipExportOptions::chooseRange(ExportRange range)
{
    if (m_hasTrim)
        m_range = range;
}

void ClipExportOptions::setBurn(bool burn)
{
    if (m_hasCaptions)
        m_burn = burn;
}

void ClipCombineOptions::setBurn(bool burn)
{
    if (m_hasCaptions)
        m_burn = burn;
}

QList<QString> ClipProjectSettings::aspects()
{
    return {u"9:16"_s, u"1:1"_s, u"16:9"_s};
}

QList<int> ClipProjectSettings::frameRates()
{
    return {24, 25, 30, 60};
}

int ClipProjectSettings::shownFps() const
{
    // Affects only what is shown: a format at 50 shows 30, yet `choice` still returns 50 until a
    // rate is chosen.
    for (const int rate : frameRates())
        if (m_format.fps == rate)
            return rate;
    return 30;
}

void ClipProjectSettings::chooseAspect(const QString &label)
{
    // Replaces the whole format, so a rate chosen before is lost: 60 and then a new aspect ends at
    // 30.
    m_format = ProjectFormat::preset(label);
}

void ClipProjectSettings::chooseFps(int fps)
{
    m_format = m_format.withFps(fps);
}

void ClipExportProgress::finish(QString path, qint64 size)
{
    // The first result wins; a later one changes neither the phase nor the stored values.
    if (m_phase != Phase::working)
        return;
    m_phase = Phase::done;
    m_path = std::move(path);
    m_size = size;
}

void ClipExportProgress::fail(QString message)
{
    if (m_phase != Phase::working)
        return;
    m_phase = Phase::failed;
    m_message = std::move(message);
}

} // namespace kestrovale
