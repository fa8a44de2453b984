#pragma once

#include "kestrovale/core/enum_names.h"

#include <QString>

namespace kestrovale {

/// Why a Notion request did not give its answer. The message is short and
/// never holds a token or a whole response body.
struct NotionError {
    enum class Kind {
        network,   ///< no HTTP answer (the connection failed)
        timedOut,  ///< no answer in time
        status,    ///< an HTTP status outside 200 to 299
        malformed, ///< a success answer that is not what the API gives
        badPageId, ///< a page or block id that cannot be put into an address
        storage,   ///< the secure storage failed
        cache,     ///< the mirror's copies could not be written
    };
    Kind kind = Kind::network;
    /// The HTTP status for `status`, else 0.
    int statusCode = 0;
    QString message;

    /// "NotionError(status 500: internal_server_error)", for diagnostics.
    QString toString() const;
    friend bool operator==(const NotionError &, const NotionError &) = default;
};

constexpr auto enumNamesOf(NotionError::Kind)
{
    return enumNameList(u"NotionErrorKind",
                        {u"network", u"timedOut", u"status", u"malformed", u"badPageId", u"storage",
                         u"cache"});
}

} // namespace kestrovale
