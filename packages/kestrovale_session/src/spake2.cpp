#include "kestrovale/session/spake2.h"

namespace kestrovale {

// Interface only for now; the arithmetic follows.
struct Spake2::State {
    Spake2Role role = Spake2Role::a;
    QByteArray share;
};

Spake2::Spake2(std::unique_ptr<State> state) : m_state(std::move(state)) {}
Spake2::Spake2(Spake2 &&) noexcept = default;
Spake2 &Spake2::operator=(Spake2 &&) noexcept = default;
Spake2::~Spake2() = default;

Result<Spake2, crypto::CryptoError> Spake2::start(QByteArrayView, const QString &, const QString &,
                                                  Spake2Role, QByteArrayView)
{
    return crypto::CryptoError::libraryFailure;
}

Result<Spake2, crypto::CryptoError> Spake2::startWithSecret(QByteArrayView, const QString &, const QString &,
                                                            Spake2Role, QByteArrayView, QByteArrayView)
{
    return crypto::CryptoError::libraryFailure;
}

Spake2Role Spake2::role() const
{
    return m_state->role;
}

const QByteArray &Spake2::share() const
{
    return m_state->share;
}

std::optional<Spake2Keys> Spake2::complete(QByteArrayView) const
{
    return std::nullopt;
}

Result<QByteArray, crypto::CryptoError> spake2PasswordScalar(QStringView, QByteArrayView)
{
    return crypto::CryptoError::libraryFailure;
}

} // namespace kestrovale
