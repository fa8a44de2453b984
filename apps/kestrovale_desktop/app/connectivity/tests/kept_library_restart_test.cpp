// A linked device's library kept on disk by the real kept texts store: a
// hub over loopback keeps what the device publishes, and a new hub over a
// new store on the same folder lists it while the device is away.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/data/script_json.h"
#include "kestrovale/desktop_connectivity/kept_texts_of_store.h"
#include "kestrovale/devices/kept_texts_store.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/session/services/library_publisher.h"
#include "kestrovale/session/transport_member_session.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

const QString deviceId = QStringLiteral("b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0");
const QString token = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef");

class KeptLibraryRestartTest : public TestFixture
{};

// Each call builds a store of its own, so two calls on one folder share only what is on disk. The
// load runs to its end before the store is wrapped, so a hub built over the result starts from the
// folder's contents. A failed load marks the test failed but does not stop it.
std::shared_ptr<KeptTextsOfStore> keptOver(const QString &folder)
{
    auto store = std::make_shared<KeptTextsStore>(folder, [](const QString &) {});
    EXPECT_TRUE(resultOf(store->load()).ok());
    return std::make_shared<KeptTextsOfStore>(store);
}

TEST_F(KeptLibraryRestartTest, WhatALinkedDevicePublishedIsListedFromDiskByTheNextHub)
{
    QTemporaryDir support;
    const QString folder = support.path() + u"/KeptTexts"_s;
    HubFixture a{HubLan::loopback};
    // Seeds the secrets with a device that is already linked, so no pairing step is needed. The
    // host token stored here has to equal the credential dialled with below; `%1` becomes the
    // device id and `%2` the token.
    a.secrets->values.insert(u"connectivity.knownDevices.v1"_s,
                             uR"({"%1":{"name":"Pocket","kind":"phone","caps":"control,media",)"
                             uR"("tier":"linked","hostToken":"%2"}})"_s.arg(deviceId, token));
    std::shared_ptr<KeptTextsOfStore> kept = keptOver(folder);
    a.settings.keptTexts = kept;
    a.build();
    a.run(a.knownDevices->load());
    a.host();

    std::unique_ptr<TransportMemberSession> device = a.dialLan(
        a.hostUrl(),
        MemberSessionSettings{.deviceId = deviceId,
                              .deviceName = u"Pocket"_s,
                              .credential = token,
                              .credentialPlace = LanCredentialPlace::storedToken});
    ASSERT_TRUE(device);
    TransportMemberSession *session = device.get();
    // Publisher and session feed each other: what the publisher sends goes out through the
    // session, and what the session receives comes back to the publisher. The hub's requests are
    // thus answered without further test code.
    LibraryPublisher publisher([session](const SessionMessage &message) { session->sendMedia(message); });
    QObject::connect(session, &MemberSession::messageReceived, session,
                     [&publisher](const SessionMessage &message) { publisher.handle(message); });
    const Script speech(
        ScriptFields{.id = u"speech"_s, .title = u"Speech"_s, .text = u"Good evening."_s, .rev = 1});
    publisher.update({LibraryEntry{speech.id(), speech.rev(), ScriptJson::encode(speech)}});
    // Texts lie under the folder by device id, then `texts`, then script id, so the script
    // `speech` ends up in `texts/speech.json`.
    const QString file = folder + u"/"_s + deviceId + u"/texts/speech.json"_s;
    // Both conditions matter: the file can exist while the store still has work under way, and the
    // second run must read a folder that is no longer being written.
    ASSERT_TRUE(a.stepUntil([&] { return QFileInfo::exists(file) && !kept->store().isBusy(); }));
    a.close(device);
    a.stop();
    a.hub.reset();
    kept.reset();

    // The next run: new known devices over the same secrets, a new store on the same folder.
    a.knownDevices = std::make_shared<SecureKnownDevicesStore>(
        a.secrets, [](const QString &id) { return id.startsWith(u"display:"); },
        SecureKnownDevicesStoreSettings{.wallClock = a.clock, .random = {}, .debugLog = {}});
    // Both settings are replaced before `build()`; until then they still point at the first run's
    // objects.
    a.settings.knownDevices = a.knownDevices;
    a.settings.keptTexts = keptOver(folder);
    a.build();
    a.run(a.knownDevices->load());
    // This run neither hosts nor dials, so what is found here can only come from the secrets and
    // the folder.
    const std::optional<MountedSource> source = a.hub->sourceFor(deviceId);
    ASSERT_TRUE(source);
    EXPECT_FALSE(source->online);
    EXPECT_EQ(source->name, u"Pocket"_s);
    // A library read from disk counts as an answer even though the device is offline.
    EXPECT_TRUE(source->libraryAnswered);
    ASSERT_EQ(source->scripts.size(), 1);
    // The title survives only if the encoded script passed unharmed through the session, the file
    // and the new store.
    EXPECT_EQ(source->scripts.first().title(), u"Speech"_s);
}

} // namespace
