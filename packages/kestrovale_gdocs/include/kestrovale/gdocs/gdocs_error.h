#pragma once

#include "kestrovale/core/enum_names.h"

#include <QString>

namespace kestrovale {

/// Why a Google request did not give its answer. The message is short and
/// never holds a token or a whole response body.
struct GdocsError {
    enum class Kind {
        network,       ///< no HTTP answer (the connection failed)
        timedOut,      ///< no answer in time
        status,        ///< an HTTP status outside 200 to 299
        malformed,     ///< a success answer that is not what the API gives
        badDocumentId, ///< a document id that cannot be put into an address
        storage,       ///< the secure storage failed
        cache,         ///< the mirror's copies could not be written
    };
    Kind kind = Kind::network;
    /// The HTTP status for `status`, else 0.
    int statusCode = 0;
    /// The token endpoint named "invalid_grant": the grant was revoked or expired.
    bool revoked = false;
    QString message;

    /// "GdocsError(status 403: rateLimitExceeded)", for diagnostics.
    QString toString() const;
};

constexpr auto enumNamesOf(GdocsError::Kind)
{
    return enumNameList(u"GdocsErrorKind",
                        {u"network", u"timedOut", u"status", u"malformed", u"badDocumentId", u"storage",
                         u"cache"});
}

} // namespace kestrovale
