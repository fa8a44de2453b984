#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace kestrovale {

/// "linkOffer": the offerer asks to become a linked device.
struct LinkOffer {
    static constexpr QStringView tag = u"linkOffer";
    /// The offerer's device id.
    QString id;
    /// Its display name; when empty the receiver shows the name it knows.
    QString name;
    /// The pairing token the offerer issues to the peer for later joins.
    std::optional<QString> tok;
    friend bool operator==(const LinkOffer &, const LinkOffer &) = default;
};

/// "linkResponse": the answer to an offer; a missing "ok" is a refusal.
struct LinkOfferResponse {
    static constexpr QStringView tag = u"linkResponse";
    bool ok = false;
    /// "declined" or "cap" (the peer takes no further linked device).
    std::optional<QString> reason;
    /// With an acceptance: the peer's own pairing token for the offerer.
    std::optional<QString> tok;
    friend bool operator==(const LinkOfferResponse &, const LinkOfferResponse &) = default;
};

/// "linkRevoke": a signed unlink note, as text; acted on only when its
/// signature checks out, which is the device links' to check.
struct LinkRevoke {
    static constexpr QStringView tag = u"linkRevoke";
    QString note;
    friend bool operator==(const LinkRevoke &, const LinkRevoke &) = default;
};

/// "measureOff": a signed objection to usage measurement, as text.
struct MeasurementObjection {
    static constexpr QStringView tag = u"measureOff";
    QString note;
    friend bool operator==(const MeasurementObjection &, const MeasurementObjection &) = default;
};

/// "privacyAnswers": a peer's answers to the privacy questions; without
/// either answer there is no message.
struct PrivacyAnswersOffer {
    static constexpr QStringView tag = u"privacyAnswers";
    std::optional<bool> usage;
    std::optional<bool> crash;
    /// A time stamp; anything but a JSON integer reads 0.
    qint64 at = 0;
    friend bool operator==(const PrivacyAnswersOffer &, const PrivacyAnswersOffer &) = default;
};

} // namespace kestrovale
