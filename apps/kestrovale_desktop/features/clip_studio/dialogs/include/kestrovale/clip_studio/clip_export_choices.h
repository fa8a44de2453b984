#pragma once

#include "kestrovale/editor/editor_enums.h"
#include "kestrovale/editor/media_source.h"
#include "kestrovale/editor/project_format.h"

#include <QList>
#include <QString>

namespace kestrovale {

/// What the export dialog gives back.
struct ClipExportChoice {
    ExportRange range = ExportRange::whole;
    bool burn = false;

    friend bool operator==(const ClipExportChoice &, const ClipExportChoice &) = default;
};

/// What the combine dialog gives back.
struct ClipCombineChoice {
    bool burn = false;

    friend bool operator==(const ClipCombineChoice &, const ClipCombineChoice &) = default;
};

/// What the project settings dialog's "Done" gives back.
struct ClipProjectSettingsChoice {
    ProjectFormat format;
    bool snap = true;

    friend bool operator==(const ClipProjectSettingsChoice &, const ClipProjectSettingsChoice &) = default;
};

/// The name before its last dot; a name without a dot, or whose only dot
/// leads it (".hidden"), is its own stem.
QString clipExportStem(const QString &name);
/// The stem of the shown name ("export" without one), "-edit." and the
/// extension of the file: "mov" when its path ends in ".mov" in any case,
/// else "mp4".
QString suggestedClipExportName(const MediaSource &source);
/// Where a combined sequence is suggested to go.
QString suggestedCombineExportName();
/// The exports write H.264 into mp4 or mov only: a chosen path that ends in
/// neither (in any case) gets the suggested name's extension added.
QString withClipExportExtension(const QString &path, const QString &suggestedName);
/// The last part of a path, split at "/" and at "\".
QString clipExportBaseName(const QString &path);
/// Mebibytes with one decimal and " MB": 1572864 bytes give "1.5 MB".
QString clipExportMegabytes(qint64 bytes);

/// The export dialog's choices while it is open: the range moves only when
/// the clip is trimmed, and burning is on only when there are captions.
class ClipExportOptions
{
public:
    ClipExportOptions(bool hasTrim, bool hasCaptions, bool proxy);

    bool hasTrim() const { return m_hasTrim; }
    bool hasCaptions() const { return m_hasCaptions; }
    bool proxy() const { return m_proxy; }
    ExportRange range() const { return m_range; }
    /// What the toggle shows.
    bool burnShown() const { return m_burn && m_hasCaptions; }

    /// Ignored without a trim.
    void chooseRange(ExportRange range);
    /// Ignored without captions.
    void setBurn(bool burn);
    ClipExportChoice choice() const { return {m_range, burnShown()}; }

private:
    bool m_hasTrim;
    bool m_hasCaptions;
    bool m_proxy;
    ExportRange m_range;
    bool m_burn;
};

/// The combine dialog's burn flag: on only when there are captions.
class ClipCombineOptions
{
public:
    explicit ClipCombineOptions(bool hasCaptions) : m_hasCaptions(hasCaptions), m_burn(hasCaptions) {}

    bool hasCaptions() const { return m_hasCaptions; }
    bool burnShown() const { return m_burn && m_hasCaptions; }
    /// Ignored without captions.
    void setBurn(bool burn);
    ClipCombineChoice choice() const { return {burnShown()}; }

private:
    bool m_hasCaptions;
    bool m_burn;
};

/// The project settings dialog's format and snapping while it is open.
class ClipProjectSettings
{
public:
    /// The aspects offered, in their order.
    static QList<QString> aspects();
    /// The frame rates offered, in their order.
    static QList<int> frameRates();

    ClipProjectSettings(ProjectFormat format, bool snap) : m_format(format), m_snap(snap) {}

    const ProjectFormat &format() const { return m_format; }
    bool snap() const { return m_snap; }
    /// The aspect label of the format; one of `aspects` or another ratio.
    QString aspect() const { return m_format.aspectLabel(); }
    /// The format's rate when it is one offered, else 30.
    int shownFps() const;

    /// The aspect's preset size at 30 frames per second.
    void chooseAspect(const QString &label);
    /// Keeps the size.
    void chooseFps(int fps);
    void setSnap(bool snap) { m_snap = snap; }
    ClipProjectSettingsChoice choice() const { return {m_format, m_snap}; }

private:
    ProjectFormat m_format;
    bool m_snap;
};

/// Where a running export's dialog stands: working until the export ends,
/// then done with the written file or failed with a message.
class ClipExportProgress
{
public:
    enum class Phase { working, done, failed };

    Phase phase() const { return m_phase; }
    const QString &path() const { return m_path; }
    qint64 size() const { return m_size; }
    const QString &message() const { return m_message; }

    /// Only from working.
    void finish(QString path, qint64 size);
    /// Only from working.
    void fail(QString message);

private:
    Phase m_phase = Phase::working;
    QString m_path;
    qint64 m_size = 0;
    QString m_message;
};

} // namespace kestrovale
