/*
 * Sorts one piece of entered text into an invite, a television code, an address, a PIN or nothing
 * usable. The trimmed text goes through the parsers in a fixed order and the first match decides.
 * Text without a colon is then matched against patterns, while text with one must yield a host and
 * a port.
 */
#include "kestrovale/devices/device_entry.h"

#include "kestrovale/core/ecma_regex.h"
#include "kestrovale/core/white_space.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr int kTelevisionCodeLength = 8;

bool isPort(int value)
{
    return value >= 1 && value <= 65535;
}

/// Host and port of "host:port" or of a URI that names its port.
std::optional<AddressEntry> _parseAddress(const QString &text)
{
    if (text.contains(u"://")) {
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty() || !isPort(url.port()))
            return std::nullopt;
        return AddressEntry{.host = url.host(), .port = url.port()};
    }
    // Splitting at the last colon leaves earlier ones in the host: "::1:8080" gives "::1" and
    // 8080.
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0 || colon == text.size() - 1)
        return std::nullopt;
    // Decimal digits only: QString::toInt would also take a sign or spaces.
    int port = 0;
    for (const QChar unit : QStringView(text).sliced(colon + 1)) {
        if (unit < u'0' || unit > u'9')
            return std::nullopt;
        port = port * 10 + (unit.unicode() - u'0');
        // Checked after each digit, so a long run of digits stops before `port` can overflow.
        if (port > 65535)
            return std::nullopt;
    }
    // Only zero can still fail here, as in "host:0".
    if (!isPort(port))
        return std::nullopt;
    return AddressEntry{.host = text.first(colon), .port = port};
}

DeviceEntryKind classifyWithoutColon(const QString &text)
{
    static const EcmaRegex pin(u"^\\d{4}$");
    static const EcmaRegex dottedAddress(u"^\\d{1,3}(\\.\\d{1,3}){3}$");
    static const EcmaRegex localName(u"^[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*\\.local\\.?$");
    static const EcmaRegex codeCharacters(u"^[A-Za-z0-9 \\-]+$");
    if (pin.test(text))
        return PinEntry{.pin = text};
    if (dottedAddress.test(text) || localName.test(text))
        return BareAddressEntry{.address = text};
    // The length is measured on the normalized code, but the entry keeps the text as entered.
    if (codeCharacters.test(text) && ScreenClaimCode::normalize(text).size() == kTelevisionCodeLength)
        return TelevisionCode{.code = text, .offer = std::nullopt};
    return NotACode{};
}

} // namespace

DeviceEntryKind DeviceEntry::classify(const QString &text)
{
    const QString trimmed = trimText(text);
    if (trimmed.isEmpty())
        return NotACode{};
    // Invites and offers are tried before addresses, because a URI with a host and port would
    // otherwise count as an address.
    if (std::optional<SessionInvite> invite = SessionInvite::parse(trimmed))
        return InviteEntry{.invite = std::move(*invite)};
    if (std::optional<ScreenOffer> offer = ScreenOffer::parse(trimmed)) {
        // Copied out first, since the offer is moved from in the next statement.
        QString code = offer->claimCode;
        return TelevisionCode{.code = std::move(code), .offer = std::move(offer)};
    }
    if (!trimmed.contains(u':'))
        return classifyWithoutColon(trimmed);
    if (std::optional<AddressEntry> address = _parseAddress(trimmed))
        return *address;
    return NotACode{};
}

} // namespace kestrovale
