/*
 * Orders model versions, maps model families to and from their wire names, and answers questions
 * about a model's releases. The release list is read as newest first: the latest version, files
 * and size come from its first entry, and an empty list gives an empty or zero answer. Version
 * strings are parsed into comparable numbers, so validity and order rest on the same parser.
 * Values set on a release take precedence over the spec's own values.
 */
#include "kestrovale/speech/speech_model_spec.h"

#include <QRegularExpression>

#include <cmath>

namespace kestrovale {

namespace {

// The defaulted comparison goes through the fields in declaration order, so year must stay first
// and suffix last.
struct VersionParts {
    int year = 0;
    int month = 0;
    int day = 0;
    int suffix = 0;
    auto operator<=>(const VersionParts &) const = default;
};

std::optional<VersionParts> parseVersion(const QString &version)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:-(\\d{1,6}))?$"));
    const QRegularExpressionMatch match = pattern.match(version);
    if (!match.hasMatch())
        return std::nullopt;
    VersionParts parts{match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                       match.hasCaptured(4) ? match.captured(4).toInt() : 0};
    if (parts.month < 1 || parts.month > 12 || parts.day < 1 || parts.day > 31)
        return std::nullopt;
    // An absent suffix already parses to 0, so a written "-0" is refused; "2024-05-07-3" gives
    // {2024, 5, 7, 3}.
    if (match.hasCaptured(4) && parts.suffix <= 0)
        return std::nullopt;
    return parts;
}

constexpr qint64 mebibyte = 1048576;
constexpr qint64 autoUpgradeLimitBytes = 1073741824;

} // namespace

QString wireNameOf(SpeechModelFamily family)
{
    switch (family) {
    case SpeechModelFamily::toneCtc:
        return QStringLiteral("toneCtc");
    case SpeechModelFamily::nemoTransducer:
        return QStringLiteral("nemoTransducer");
    case SpeechModelFamily::nemoOfflineCtc:
        return QStringLiteral("nemoOfflineCtc");
    case SpeechModelFamily::nemoOfflineTransducer:
        return QStringLiteral("nemoOfflineTransducer");
    case SpeechModelFamily::tessMere:
        return QStringLiteral("tessMere");
    }
    return {};
}

std::optional<SpeechModelFamily> tryParseSpeechModelFamily(const QString &wireName)
{
    // This list is kept by hand: a family missing here has a wire name that cannot be parsed back.
    for (const auto family :
         {SpeechModelFamily::toneCtc, SpeechModelFamily::nemoTransducer, SpeechModelFamily::nemoOfflineCtc,
          SpeechModelFamily::nemoOfflineTransducer, SpeechModelFamily::tessMere}) {
        if (wireNameOf(family) == wireName)
            return family;
    }
    return std::nullopt;
}

qint64 ModelRelease::totalByteCount() const
{
    qint64 total = 0;
    for (const RemoteModelFile &file : files)
        total += file.bytes;
    return total;
}

bool ModelRelease::allowsAutoUpgrade() const
{
    // The limit is inclusive, so a release of exactly 1 GiB still qualifies.
    return autoUpgrade != false && totalByteCount() <= autoUpgradeLimitBytes;
}

bool SpeechModelSpec::supports(const QString &languageTag) const
{
    // The list must hold base languages: "nb-NO" is looked up as "no".
    return languages.contains(baseLanguageOf(languageTag));
}

QString SpeechModelSpec::latestVersion() const
{
    return releases.isEmpty() ? QString() : releases.first().version;
}

const QList<RemoteModelFile> &SpeechModelSpec::files() const
{
    // The shared empty list gives the returned reference something to point to; otherwise it
    // points into this spec and lives no longer than its releases.
    static const QList<RemoteModelFile> none;
    return releases.isEmpty() ? none : releases.first().files;
}

qint64 SpeechModelSpec::totalByteCount() const
{
    return releases.isEmpty() ? 0 : releases.first().totalByteCount();
}

qint64 SpeechModelSpec::displaySizeMb() const
{
    // Counts decimal megabytes, rounding halves up: 1500000 bytes show as 2.
    return qint64(std::llround(double(totalByteCount()) / 1000000.0));
}

std::optional<ModelRelease> SpeechModelSpec::releaseNamed(const QString &version) const
{
    for (const ModelRelease &release : releases) {
        if (release.version == version)
            return release;
    }
    return std::nullopt;
}

bool SpeechModelSpec::writesPunctuationIn(const std::optional<QString> &version) const
{
    if (!version)
        return writesPunctuation;
    const auto release = releaseNamed(*version);
    if (!release)
        return false;
    // A release without its own value inherits the spec's, while a version not listed has already
    // answered false.
    return release->writesPunctuation.value_or(writesPunctuation);
}

qint64 SpeechModelSpec::admissionPeakBytes() const
{
    const ModelRelease *latest = releases.isEmpty() ? nullptr : &releases.first();
    // The first figure present wins: the latest release's load peak, its resident size, then the
    // same two from the spec. A figure of 300 gives 314572800 bytes.
    for (const std::optional<int> &figure :
         {latest ? latest->loadPeakMb : std::nullopt, latest ? latest->residentMb : std::nullopt, loadPeakMb,
          residentMb}) {
        if (figure)
            return qint64(*figure) * mebibyte;
    }
    // Without memory figures the files' size stands in, with room for the
    // decoded weights beside them. Exact in integers: ceil(total × 7 / 2).
    const qint64 total = latest ? latest->totalByteCount() : 0;
    // Adding 1 before halving rounds up: a total of 3 gives 22 / 2 = 11.
    return (total * 7 + 1) / 2;
}

SpeechModelSpec SpeechModelSpec::withReleases(QList<ModelRelease> newReleases,
                                              SpecReplacements replacements) const
{
    SpeechModelSpec copy = *this;
    // A changed default must not alter releases already known to this spec, so those without a
    // value get the old default written in. With false changing to true, a known release gets
    // false and a new one inherits true.
    if (replacements.writesPunctuation && *replacements.writesPunctuation != writesPunctuation) {
        for (ModelRelease &release : newReleases) {
            if (!release.writesPunctuation && releaseNamed(release.version))
                release.writesPunctuation = writesPunctuation;
        }
    }
    copy.releases = std::move(newReleases);
    if (replacements.loadPeakMb)
        copy.loadPeakMb = replacements.loadPeakMb;
    if (replacements.residentMb)
        copy.residentMb = replacements.residentMb;
    if (replacements.writesPunctuation)
        copy.writesPunctuation = *replacements.writesPunctuation;
    return copy;
}

QString baseLanguageOf(const QString &languageTag)
{
    qsizetype end = languageTag.size();
    for (qsizetype index = 0; index < languageTag.size(); ++index) {
        if (languageTag[index] == u'_' || languageTag[index] == u'-') {
            end = index;
            break;
        }
    }
    const QString base = languageTag.left(end);
    // Both written forms of Norwegian share one base language, so "nb_NO" and "nn" both give "no".
    // The match is case-sensitive.
    if (base == u"nb" || base == u"nn")
        return QStringLiteral("no");
    return base;
}

bool isValidModelVersion(const QString &version)
{
    return parseVersion(version).has_value();
}

Result<int, ModelVersionError> compareModelVersion(const QString &left, const QString &right)
{
    // The left side is parsed first, so if both are invalid the error names the left one.
    const auto a = parseVersion(left);
    if (!a)
        return ModelVersionError{QStringLiteral("Invalid model version: ") + left};
    const auto b = parseVersion(right);
    if (!b)
        return ModelVersionError{QStringLiteral("Invalid model version: ") + right};
    const auto order = *a <=> *b;
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace kestrovale
