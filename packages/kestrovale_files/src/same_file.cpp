#include "kestrovale/files/same_file.h"

#include "kestrovale/core/ecma_regex.h"
#include "kestrovale/core/one_shot.h"

#include <QUrl>

#include <array>
#include <memory>
#include <vector>

namespace kestrovale {
namespace {

struct NameParts {
    QStringView stem;
    QStringView extension; ///< with its dot
};

NameParts splitName(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return {name, {}};
    return {name.left(dot), name.mid(dot)};
}

const std::vector<EcmaRegex> &conflictPatterns()
{
    static const std::vector<EcmaRegex> patterns = [] {
        const std::array<QString, 7> phrases = {
            QStringLiteral("[^()]+['\u2019]s conflicted copy"),
            QStringLiteral("[^()]+ in Konflikt stehende Kopie"),
            QStringLiteral("[Cc]opie en conflit de [^()]+?"),
            QStringLiteral("[Cc]opia en conflicto de [^()]+?"),
            QStringLiteral("[Cc]opia in conflitto di [^()]+?"),
            QStringLiteral("[Cc](?:\u00f3|o\u0301)pia em conflito de [^()]+?"),
            QStringLiteral(
                "[\u041a\u043a]\u043e\u043d\u0444\u043b\u0438\u043a\u0442\u0443\u044e\u0449\u0430\u044f "
                "\u043a\u043e\u043f\u0438\u044f \u0441 \u043a\u043e\u043c\u043f\u044c\u044e\u0442\u0435"
                "\u0440\u0430 [^()]+?"),
        };
        std::vector<EcmaRegex> built;
        for (const QString &phrase : phrases)
            built.emplace_back(QString(u"^ \\(" + phrase + uR"((?: \d{4}-\d{2}-\d{2})?(?: \(\d+\))?\)$)"));
        built.emplace_back(uR"(^-(?=[A-Z0-9-]*[A-Z])[A-Z0-9][A-Z0-9-]{2,14}$)");
        return built;
    }();
    return patterns;
}

/// The identity with its last component replaced by `name`.
QString withLastComponent(const QString &identity, const QString &name)
{
    return identity.left(identity.lastIndexOf(u'/') + 1) + name;
}

QCoro::Task<> identifyInto(LinkedFileIdentifier &service, QString location,
                           std::shared_ptr<InlineOneShot<std::optional<QString>>> answer)
{
    auto asking = service.identify(std::move(location)); // named: g++ 12 and awaited temporaries
    std::optional<QString> identity = co_await asking;
    answer->complete(std::move(identity));
}

} // namespace

bool isConflictedCopyName(QStringView name, QStringView candidate)
{
    if (name == candidate)
        return false;
    const NameParts original = splitName(name);
    const NameParts copy = splitName(candidate);
    if (original.stem.isEmpty() || original.extension != copy.extension)
        return false;
    if (!copy.stem.startsWith(original.stem))
        return false;
    const QString suffix = copy.stem.mid(original.stem.size()).toString();
    for (const EcmaRegex &pattern : conflictPatterns()) {
        if (pattern.test(suffix))
            return true;
    }
    return false;
}

std::optional<QString> androidDocumentIdentity(QStringView uri)
{
    const QUrl url(uri.toString(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"content" || url.host().isEmpty())
        return std::nullopt;
    const QStringList encoded = url.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
    QStringList segments;
    for (const QString &segment : encoded)
        segments.append(QUrl::fromPercentEncoding(segment.toUtf8()));
    const qsizetype marker = segments.lastIndexOf(QStringLiteral("document"));
    const QStringList document = marker >= 0 && marker + 1 < segments.size() ? segments.mid(marker + 1)
                                                                             : segments;
    const QString id = document.join(u'/');
    if (id.isEmpty())
        return std::nullopt;
    return u"content://" + url.host() + u"/document/" + id;
}

QCoro::Task<std::optional<QString>> linkedFileIdentity(LinkedFileIdentifier &service, TimerSource &timers,
                                                       LinkedFileKind kind, QString location)
{
    switch (kind) {
    case LinkedFileKind::contentUri:
        co_return androidDocumentIdentity(location);
    case LinkedFileKind::path:
        co_return location.isEmpty() ? std::nullopt : std::optional<QString>(location);
    case LinkedFileKind::bookmark:
        break;
    }
    const auto answer = InlineOneShot<std::optional<QString>>::make();
    const TimerId limit = timers.singleShot(identifyTimeLimit, [answer] { answer->complete(std::nullopt); });
    identifyInto(service, std::move(location), answer);
    auto waiting = answer->wait();
    std::optional<QString> identity = co_await waiting;
    timers.cancel(limit);
    if (identity && identity->isEmpty())
        identity.reset();
    co_return identity;
}

QCoro::Task<std::optional<LinkedFileRef>> linkOfSameFile(std::optional<QString> identity,
                                                         LinkedFileIdentifier &service, TimerSource &timers,
                                                         QList<LinkedFileRef> refs)
{
    if (!identity || identity->isEmpty())
        co_return std::nullopt;
    // Started together, awaited in turn: the slowest sets the wait.
    std::vector<QCoro::Task<std::optional<QString>>> lookups;
    lookups.reserve(size_t(refs.size()));
    for (const LinkedFileRef &ref : refs)
        lookups.push_back(linkedFileIdentity(service, timers, ref.kind, ref.location));
    QList<std::optional<QString>> identities;
    for (auto &lookup : lookups)
        identities.append(co_await lookup);

    for (qsizetype i = 0; i < refs.size(); ++i) {
        if (identities[i] == identity)
            co_return refs[i];
    }
    for (qsizetype i = 0; i < refs.size(); ++i) {
        const LinkedFileRef &ref = refs[i];
        const std::optional<QString> &known = identities[i];
        if (!known || !ref.resolvedName || !isConflictedCopyName(ref.displayName, *ref.resolvedName))
            continue;
        if (known->startsWith(u'/') && withLastComponent(*known, ref.displayName) == *identity)
            co_return ref;
    }
    co_return std::nullopt;
}

} // namespace kestrovale
