/*
 * Follows a Google sign-in's tokens into the keyring and out again. One connection signs in and
 * stores them, a store and a connection with keyring clients of their own read them back, and
 * disconnect removes them. The base fixture supplies the keyring, while the rig answers as Google
 * and a callback plays the browser.
 */
#include "google_connection_rig.h"

#include "kestrovale/desktop/testing/keyring_fixture.h"
#include "kestrovale/library/secure_gdocs_auth_store.h"

#include <QDirIterator>
#include <QFile>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using testing::finish;

class KeyringGdocsTokensTest : public testing::KeyringFixture
{
protected:
    // The base class has to run first, as the keyring is used right after it. Removing the key
    // makes sure that a record found later was written by the test itself.
    void SetUp() override
    {
        KeyringFixture::SetUp();
        finish(keyring->remove(SecureGdocsAuthStore::secretKey.toString()));
    }

    // A connection whose browser step succeeds at once. The sign-in checks the state it sent, so
    // the callback copies it from the opened address into the redirect, next to a fixed code.
    std::unique_ptr<GoogleConnection> connectionOver(std::shared_ptr<SecretStore> secrets)
    {
        return rig.connection(std::make_shared<SecureGdocsAuthStore>(std::move(secrets)),
                              [this](QUrl address, QString scheme) -> QCoro::Task<BrowserSignInResult> {
                                  const QString state = QUrlQuery(address).queryItemValue(u"state"_s);
                                  co_return BrowserSignInResult{
                                      .end = BrowserSignInEnd::completed,
                                      .address = QUrl(scheme + u":/oauth2redirect?code=c&state="_s + state)};
                              });
    }

    /// The stored record as a store made afresh over a keyring client of its own reads it.
    std::optional<GoogleTokens> readByANewStore()
    {
        // The name has to match the one the fixture's keyring client uses, or this store would
        // look in another place and find nothing.
        SecureGdocsAuthStore fresh(std::make_shared<KeychainSecretStore>(u"Kestrovale tests"_s));
        const auto read = finish(fresh.read());
        // A read that did not end, a read that failed and an empty record all come back as
        // nullopt, so a caller that must tell them apart has to read the keyring itself.
        return read && *read ? **read : std::nullopt;
    }

    /// No file under the home holds the refresh token as it is.
    bool nothingInTheClear(const QByteArray &secret) const
    {
        // Hidden files are included, since keyrings commonly keep their data under dot folders.
        QDirIterator files(qEnvironmentVariable("HOME"), QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            // Files of 4 MiB (4194304 bytes) or more, and files that cannot be opened, are passed
            // over; the search covers the rest.
            if (file.size() < 4 * 1024 * 1024 && file.open(QIODevice::ReadOnly)
                && file.readAll().contains(secret))
                return false;
        }
        return true;
    }

    testing::GoogleConnectionRig rig;
};

TEST_F(KeyringGdocsTokensTest, ASignInsTokensAreReadBackByANewStoreAndGoOnDisconnect)
{
    // Has to be set before connect(), which trades the code for these tokens. The refresh token is
    // distinctive enough that finding it in a file is no coincidence.
    rig.google.tokenAnswer = testing::LoopbackHttpServer::json(
        200, "{\"access_token\":\"access-kr\",\"refresh_token\":\"refresh-kr-1f9c\",\"expires_in\":3600}");
    const auto first = connectionOver(keyring);
    ASSERT_TRUE(finish(first->connect()));
    ASSERT_EQ(first->status(), GoogleStatus::connected);

    const auto stored = readByANewStore();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->refreshToken, u"refresh-kr-1f9c"_s);
    EXPECT_EQ(stored->accessToken, u"access-kr"_s);
    EXPECT_TRUE(nothingInTheClear("refresh-kr-1f9c"));

    // The next start restores the link from the keyring alone.
    const auto next = connectionOver(std::make_shared<KeychainSecretStore>(u"Kestrovale tests"_s));
    // This connection has not signed in and shares no client with the first, so reaching connected
    // depends on the stored record.
    finish(next->restore());
    EXPECT_EQ(next->status(), GoogleStatus::connected);

    finish(next->disconnect());
    EXPECT_EQ(next->status(), GoogleStatus::disconnected);
    EXPECT_FALSE(readByANewStore());
    // Read directly because the helper above also gives nullopt on failure: here the read must
    // succeed and hold no value.
    const auto raw = finish(keyring->read(SecureGdocsAuthStore::secretKey.toString()));
    ASSERT_TRUE(raw && *raw);
    EXPECT_FALSE(**raw) << "the key is gone from the keyring";
}

} // namespace
} // namespace kestrovale
