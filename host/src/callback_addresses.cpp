/*
 * Finds callback addresses in an argument list, strips them from it and names the schemes the
 * build uses. Both list functions pass each argument through strictAddress and then
 * isCallbackAddress, so whatever one would pick out the other removes. Nothing here keeps state
 * between calls.
 */
#include "kestrovale/host/callback_addresses.h"

#include "kestrovale/gdocs/gdocs_config.h"

using namespace Qt::StringLiterals;

namespace kestrovale::host {

namespace {

/// Google's domain of installed-app client identifiers, reversed.
constexpr QStringView reversedGoogleDomain = u"com.googleusercontent.apps.";

QUrl strictAddress(const QString &argument)
{
    // Only printable ASCII: anything else is no address a browser hands on.
    for (const QChar unit : argument) {
        // Space is 0x20 and delete is 0x7f, so both are refused; the empty QUrl returned is
        // invalid, which isCallbackAddress turns down.
        if (unit.unicode() <= 0x20 || unit.unicode() >= 0x7f)
            return {};
    }
    return QUrl::fromEncoded(argument.toLatin1(), QUrl::StrictMode);
}

} // namespace

bool isCallbackAddress(const QUrl &address)
{
    if (!address.isValid())
        return false;
    const QString scheme = address.scheme().toLower();
    // A scheme that is just the domain, with nothing after its last dot, does not count.
    return scheme == kOwnCallbackScheme
        || (scheme.startsWith(reversedGoogleDomain) && scheme.size() > reversedGoogleDomain.size());
}

std::optional<QUrl> callbackAddressIn(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        const QUrl address = strictAddress(argument);
        if (isCallbackAddress(address))
            return address;
    }
    // Reached only when no argument matched; of several matches the first wins.
    return std::nullopt;
}

QStringList withoutCallbackAddresses(const QStringList &arguments)
{
    QStringList kept;
    for (const QString &argument : arguments) {
        if (!isCallbackAddress(strictAddress(argument)))
            kept.append(argument);
    }
    return kept;
}

QStringList callbackSchemesOfBuild()
{
    QStringList schemes{kOwnCallbackScheme.toString()};
    const GdocsConfig google = GdocsConfig::ofBuild();
    if (google.isConfigured())
        schemes.append(google.reverseClientId().toLower());
    return schemes;
}

} // namespace kestrovale::host
