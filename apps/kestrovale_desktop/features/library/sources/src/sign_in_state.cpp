#include "kestrovale/library/sign_in_state.h"

#include "kestrovale/session/crypto/secure_random.h"

namespace kestrovale {

QString randomSignInState()
{
    static constexpr char16_t digits[] = u"0123456789abcdefghijklmnopqrstuvwxyz";
    QString state;
    while (state.size() < 24) {
        const auto bytes = crypto::secureRandomBytes(32);
        if (!bytes)
            return {};
        // Bytes of 252 and above are dropped, so every digit is equally likely.
        for (const char byte : *bytes) {
            const auto value = static_cast<unsigned char>(byte);
            if (value < 252 && state.size() < 24)
                state.append(QChar(digits[value % 36]));
        }
    }
    return state;
}

} // namespace kestrovale
