#pragma once

#include "kestrovale/core/result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace kestrovale {

enum class ModelWeightClass { light, regular };

/// What kind of model a pack's files hold; each loads differently.
enum class SpeechModelFamily { toneCtc, nemoTransducer, nemoOfflineCtc, nemoOfflineTransducer, tessMere };

/// "toneCtc", "nemoTransducer", ...: the name in release records and manifests.
QString wireNameOf(SpeechModelFamily family);
/// None for a name that is not a family's.
std::optional<SpeechModelFamily> tryParseSpeechModelFamily(const QString &wireName);

/// One file of a release.
struct RemoteModelFile {
    QString name; ///< one path segment
    QString url;  ///< empty in a release rebuilt from disk
    /// Expected size; a file on disk counts as present when at least this long.
    qint64 bytes = 0;
    /// 64 lower-case hex digits; none: not digest-checked.
    std::optional<QString> sha256;
    /// The exact size when the source states it.
    std::optional<qint64> exactBytes;

    QUrl uri() const { return QUrl(url); }
    friend bool operator==(const RemoteModelFile &, const RemoteModelFile &) = default;
};

/// One released version of a pack.
struct ModelRelease {
    QString version;
    QList<RemoteModelFile> files; ///< in download order
    /// Never downloaded; listed so that an older installation is still recognised.
    bool superseded = false;
    std::optional<bool> writesPunctuation;
    std::optional<SpeechModelFamily> family;
    std::optional<bool> autoUpgrade;
    std::optional<int> residentMb;
    std::optional<int> loadPeakMb;

    qint64 totalByteCount() const;
    /// False when upgrades to it are forbidden or it is larger than 1 GiB.
    bool allowsAutoUpgrade() const;
    friend bool operator==(const ModelRelease &, const ModelRelease &) = default;
};

/// Named values of `SpeechModelSpec::withReleases`; each given one replaces the pack's.
struct SpecReplacements {
    std::optional<int> loadPeakMb;
    std::optional<int> residentMb;
    std::optional<bool> writesPunctuation;
};

/// One model pack: a named set of files in released versions, newest first.
struct SpeechModelSpec {
    ModelWeightClass weightClass = ModelWeightClass::regular;
    QString id; ///< the folder name under "SpeechModels" and the key of every pack state
    QString displayName;
    SpeechModelFamily family = SpeechModelFamily::toneCtc;
    std::optional<int> residentMb; ///< MiB kept while loaded
    std::optional<int> loadPeakMb; ///< MiB at the peak of loading
    bool writesPunctuation = false;
    QStringList languages;        ///< base language codes
    QList<ModelRelease> releases; ///< newest first; never empty

    bool supports(const QString &languageTag) const;
    QString latestVersion() const;
    const QList<RemoteModelFile> &files() const;
    qint64 totalByteCount() const;
    /// Decimal megabytes, rounded: for display.
    qint64 displaySizeMb() const;
    std::optional<ModelRelease> releaseNamed(const QString &version) const;
    /// No version: the pack's flag; an unlisted version: false; else the
    /// release's flag or the pack's.
    bool writesPunctuationIn(const std::optional<QString> &version) const;
    /// The memory to admit the pack with, in bytes.
    qint64 admissionPeakBytes() const;
    /// A copy with these releases. A new punctuation flag leaves the
    /// releases already known to this pack with the behaviour they had.
    SpeechModelSpec withReleases(QList<ModelRelease> newReleases, SpecReplacements replacements = {}) const;

    friend bool operator==(const SpeechModelSpec &, const SpeechModelSpec &) = default;
};

/// The language part of a tag, before the first "_" or "-", case kept;
/// "nb" and "nn" read as "no".
QString baseLanguageOf(const QString &languageTag);

struct ModelVersionError {
    QString message; ///< "Invalid model version: " and the version
    friend bool operator==(const ModelVersionError &, const ModelVersionError &) = default;
};

/// "2025-12-16" or "2025-12-16-2": a valid date-like version with an optional positive suffix.
bool isValidModelVersion(const QString &version);
/// Below, equal to or above zero; fails on the first invalid argument.
Result<int, ModelVersionError> compareModelVersion(const QString &left, const QString &right);

} // namespace kestrovale
