#include "kestrovale/speech/model_manifest.h"

#include <QRegularExpression>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {

namespace {

// The public half of the model server's signing key. The private half never
// leaves the signing machine; tests sign with a key pair made at run time.
constexpr char builtInKeyId[] = "k1";
constexpr char builtInKey[] = "04dd7ceac7409ff439a602fb771fa3473c71a59cf989f01cc5cd532f0d6a8de8"
                              "0fc0dbbd9f74f7787245e2839f1ab3c4bcf5a98002e1e82bae992531958bf877dc";
// Signed before the payload, so a signature made for anything else of ours
// never passes as a manifest's.
constexpr const char builtInContextLine[] = "kestrovale speech manifest v1\n";
static_assert(sizeof(builtInContextLine) - 1 == 30);

bool isLowerHexCommit(const QString &text)
{
    if (text.size() != 40)
        return false;
    for (const QChar unit : text) {
        if (!((unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f')))
            return false;
    }
    return true;
}

} // namespace

ManifestUrlRule ManifestUrlRule::standard()
{
    return {.modelServerHost = u"models.kestrovale.app"_s,
            .hubHost = u"huggingface.co"_s,
            .hubOwners = {u"kestrovale"_s, u"kestrovale-models"_s}};
}

ManifestTrust ManifestTrust::standard()
{
    return {.verificationKeys = {{QString::fromLatin1(builtInKeyId), QString::fromLatin1(builtInKey)}},
            .contextLine = QByteArray(builtInContextLine),
            .urls = ManifestUrlRule::standard()};
}

bool isAllowedFileUrl(const QString &url, const ManifestUrlRule &rule)
{
    if (url.isEmpty())
        return false;
    const auto under = [&](const QString &host) {
        return !host.isEmpty() && url.startsWith(u"https://" + host + u'/');
    };
    const bool onServer = under(rule.modelServerHost);
    const bool onHub = !onServer && under(rule.hubHost);
    if (!onServer && !onHub)
        return false;

    static const QRegularExpression encodedSeparator(u"%(2e|2f|5c)"_s,
                                                     QRegularExpression::CaseInsensitiveOption);
    if (url.contains(u'?') || url.contains(u'#') || url.contains(u'\\') || url.contains(u"..")
        || encodedSeparator.match(url).hasMatch())
        return false;

    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme() != u"https" || parsed.host().isEmpty() || parsed.port() != -1
        || !parsed.userInfo().isEmpty() || parsed.hasQuery() || parsed.hasFragment())
        return false;

    const QString path = parsed.path(QUrl::FullyEncoded);
    if (!path.startsWith(u'/') || path == u"/" || path.endsWith(u'/') || path.contains(u"//"))
        return false;
    const QStringList segments = path.mid(1).split(u'/');
    for (const QString &segment : segments) {
        if (segment.isEmpty() || segment == u"." || segment == u"..")
            return false;
    }

    if (onServer)
        return true;
    // The hub serves anyone's files: only commits pinned by the owners we trust.
    return segments.size() >= 5 && rule.hubOwners.contains(segments[0]) && segments[2] == u"resolve"
        && isLowerHexCommit(segments[3]);
}

} // namespace kestrovale
