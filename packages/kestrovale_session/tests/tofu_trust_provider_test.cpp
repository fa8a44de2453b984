// The trust-on-first-use provider: a device's stored token is its proof
// and the seed of its reconnect rooms' keys.
#include "kestrovale/session/tofu_trust_provider.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/encrypted_session_transport.h"
#include "kestrovale/session/testing/fake_pairing_store.h"

#include "task_result.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

class TofuTrustProviderTest : public TestFixture
{
protected:
    // Declared before the provider, which is built from it; members are initialised in this order.
    std::shared_ptr<FakePairingStore> store = std::make_shared<FakePairingStore>();
    TofuTrustProvider trust{store};
    const QString token = u"0123456789abcdef0123456789abcdef0123456789abcdef"_qs;
};

// The proof is the token itself, but the key is derived from token and room together. The same
// device therefore gets a different key for room-8 than for room-9, and a key for one room does
// not open another.
TEST_F(TofuTrustProviderTest, aStoredTokenIsTheProofAndSeedsTheRoomKey)
{
    store->store(u"phone-1"_qs, token);
    EXPECT_EQ(resultOf(trust.proofTokenFor(u"phone-1"_qs)), token);
    const auto key = resultOf(trust.sessionKeyFor(u"phone-1"_qs, u"room-9"_qs));
    EXPECT_EQ(key, deriveSessionKey(token, u"room-9"_qs));
    EXPECT_NE(key, resultOf(trust.sessionKeyFor(u"phone-1"_qs, u"room-8"_qs)));
}

// phone-1 was stored and forgotten, phone-2 was not stored in this test. The provider must give
// the same answer for both.
TEST_F(TofuTrustProviderTest, anUnknownOrForgottenDeviceHasNeitherProofNorKey)
{
    store->store(u"phone-1"_qs, token);
    store->forget(u"phone-1"_qs);
    for (const QString &device : {u"phone-1"_qs, u"phone-2"_qs}) {
        EXPECT_EQ(resultOf(trust.proofTokenFor(device)), std::nullopt);
        EXPECT_EQ(resultOf(trust.sessionKeyFor(device, u"room-9"_qs)), std::nullopt);
    }
}

/// A store that answers every device with one text, even one the fake
/// never holds.
class AnsweringStore final : public PairingStore
{
public:
    // Takes the answer as it is, including an empty text, which is the case the test below needs.
    explicit AnsweringStore(QString answer) : m_answer(std::move(answer)) {}
    QCoro::Task<std::optional<QString>> tokenFor(QString) override { co_return m_answer; }
    // Ignores what it is given and keeps returning the fixed answer, so nothing a caller remembers
    // can change later reads.
    QCoro::Task<std::optional<QString>> remember(QString, QString, std::optional<QString>) override
    {
        co_return m_answer;
    }

private:
    QString m_answer;
};

// The store returns an optional that does hold a value, though an empty one. Checking merely that
// a value is present would offer an empty proof and derive a key from the room name and no secret.
TEST_F(TofuTrustProviderTest, anEmptyStoredTokenIsNeitherProofNorKey)
{
    TofuTrustProvider emptyTrust{std::make_shared<AnsweringStore>(QString())};
    EXPECT_EQ(resultOf(emptyTrust.proofTokenFor(u"phone-1"_qs)), std::nullopt);
    EXPECT_EQ(resultOf(emptyTrust.sessionKeyFor(u"phone-1"_qs, u"room-9"_qs)), std::nullopt);
}

} // namespace
