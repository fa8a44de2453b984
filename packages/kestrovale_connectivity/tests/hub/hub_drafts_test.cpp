// The hub's drafts of linked devices' texts, over the in-memory LAN leg in
// virtual time: they exist with kept texts, and the library messages of a
// linked member settle its drafts once after a burst.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/connectivity/testing/memory_kept_texts.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "hub_test_support.h"
#include "texts/hub_texts_fakes.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Lets a hub settle a draft through a fake pen that records its calls as text, so their order and
// number can be read off one list. SetUp() stores the device tab as linked, with this token, and
// the burst test joins with the same token. It then saves a draft and feeds library messages in
// through from().
const QString tokenA = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef");

class HubDraftsTest : public TestFixture
{
protected:
    ServiceLog services;
    std::shared_ptr<MemoryKeptTexts> kept = std::make_shared<MemoryKeptTexts>();
    std::shared_ptr<FakePen> pen = std::make_shared<FakePen>();
    HubFixture f{HubLan::inMemory};

    void SetUp() override
    {
        f.settings.channelServices = services.factory();
        f.settings.keptTexts = kept;
        f.settings.textsPen = pen;
        f.secrets->values.insert(u"connectivity.knownDevices.v1"_s,
                                 uR"({"tab":{"name":"Tab","kind":"tablet","caps":"control,media",)"
                                 uR"("tier":"linked","hostToken":"%1"}})"_s.arg(tokenA));
        // Loaded before any build(), so the hub starts with tab already known as linked.
        f.run(f.knownDevices->load());
    }
    void from(const SessionMessage &message)
    {
        // t is the connection the test joined on; the device behind it is tab.
        f.lan()->receive(u"t"_s, message);
        drainEvents();
    }
};

TEST_F(HubDraftsTest, TheHubKeepsDraftsOnlyWithKeptTexts)
{
    f.settings.keptTexts = nullptr;
    f.build();
    EXPECT_EQ(f.hub->texts(), nullptr);
    HubFixture other{HubLan::inMemory};
    other.settings.keptTexts = kept;
    EXPECT_NE(other.build().texts(), nullptr);
}

TEST_F(HubDraftsTest, ABurstOfALinkedMembersLibraryMessagesSettlesItsDraftsOnce)
{
    f.build();
    f.host();
    ASSERT_TRUE(joinInMemory(f, u"t"_s, u"tab"_s, tokenA, SessionRole::controller,
                             LanCredentialPlace::storedToken));
    // The draft starts from revision 5, the one the snapshot below reports, so the home text has
    // not moved on and the draft can be pushed.
    resultOf(f.hub->texts()->saveDraft(u"tab"_s, deviceScript(u"a"_s, u"Mine"_s, 5), 5));

    from(LibrarySnapshot{.entries = {homeCopy(u"a"_s, u"Home"_s, 5)}});
    f.clock->advance(300ms);
    from(LibraryScriptChanged{.entry = homeCopy(u"b"_s, u"Other"_s, 1)});
    f.clock->advance(300ms);
    from(LibraryCollections{.items = {}});
    // The messages come at 0, 300 and 600 ms and each starts the wait anew, so the pen is due at
    // 600 ms plus settleDelay. This stops 1 ms short of that.
    f.clock->advance(HubTexts::settleDelay - 1ms);
    EXPECT_TRUE(pen->calls.isEmpty());

    f.clock->advance(1ms);
    // One acquire, push and release for three messages, and the draft is gone once its text is
    // home.
    EXPECT_EQ(pen->calls, (QStringList{u"acquire tab/a"_s, u"push tab/a Mine"_s, u"release tab/a"_s}));
    EXPECT_TRUE(kept->draftsOf(u"tab"_s).isEmpty());
}

} // namespace
