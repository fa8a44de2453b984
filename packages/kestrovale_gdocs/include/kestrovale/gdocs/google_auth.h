#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/result.h"
#include "kestrovale/gdocs/gdocs_config.h"
#include "kestrovale/gdocs/gdocs_error.h"
#include "kestrovale/gdocs/google_tokens.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>

namespace kestrovale {

struct GoogleAuthSettings {
    GdocsConfig config;
    /// The time the expiry counts from; the computer's clock when not given.
    std::shared_ptr<WallClock> wallClock;
    /// How long the token endpoint may take to answer.
    std::chrono::milliseconds timeLimit = std::chrono::seconds(30);
};

/// The token endpoint: an authorization code or a refresh token traded for
/// tokens. Each call has an HTTP client of its own.
class GoogleAuth
{
public:
    explicit GoogleAuth(GoogleAuthSettings settings);

    QCoro::Task<Result<GoogleTokens, GdocsError>> exchangeCode(QString code, QString verifier,
                                                               QString redirectUri);
    /// The refresh token stays unless the answer names a new one.
    QCoro::Task<Result<GoogleTokens, GdocsError>> refresh(QString refreshToken);

    /// The "email" of an ID token's claims; empty for anything malformed.
    /// The signature is not checked: nothing depends on the e-mail.
    static QString emailFromIdToken(const QString &idToken);

private:
    std::shared_ptr<const GoogleAuthSettings> m_settings;
};

} // namespace kestrovale
