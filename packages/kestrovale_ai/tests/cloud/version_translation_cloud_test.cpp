/*
 * Runs a whole translation of a script's versions, from the translator through consent, router and
 * cloud engine to a loopback server and back into the edited script. The server script plays the
 * service and answers from the request it receives, so the ids it returns are those that were
 * asked for. One test checks what is sent and stored, the other what happens when a block changes
 * while the request is out.
 */
#include "cloud_fixture.h"
#include "kestrovale/ai/ai_router.h"
#include "kestrovale/ai/cloud_engines.h"
#include "kestrovale/ai/testing/memory_ai_preferences.h"
#include "kestrovale/ai/version_translator.h"
#include "kestrovale/ai/versions_editing.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/domain/script_versions.h"
#include "version_translation_sample.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

using namespace kestrovale::testing::version_translation_sample;

/// The assist service on loopback: each asked block of the original comes
/// back in German.
LoopbackServer::Answer translating(const LoopbackServer::Request &request, LoopbackServer &)
{
    const QJsonObject asked = QJsonDocument::fromJson(request.body).object();
    // The original holds more blocks than are asked for, so the texts are looked up by id and only
    // the listed ids are answered.
    QHash<QString, QString> original;
    for (const QJsonValue &block : asked.value(u"original"_s).toArray())
        original.insert(block[u"id"_s].toString(), block[u"text"_s].toString());
    QJsonArray blocks;
    for (const QJsonValue &id : asked.value(u"ids"_s).toArray())
        blocks.append(QJsonObject{{u"id"_s, id}, {u"text"_s, germanOf(original.value(id.toString()))}});
    return LoopbackServer::Answer{.status = 200,
                                  .headers = {{"Content-Type", "application/json"}},
                                  .body = QJsonDocument(QJsonObject{{u"blocks"_s, blocks}}).toJson()};
}

/// The cloud engine against the loopback service, behind a real router, on
/// a script of a greeting, a marker-only paragraph and a second sentence.
class VersionTranslationCloud : public CloudFixture
{
protected:
    // Members are built in the order they are declared and destroyed in reverse, and the later
    // ones use the earlier ones: consent needs the preferences, the router needs the consent and
    // the engine, and the translator needs the editing and the router. The server and network of
    // the base class exist before all of them.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    MemoryAiPreferences preferences;
    std::shared_ptr<AiConsent> consent = std::make_shared<AiConsent>(AiConsent::translationKey.toString(),
                                                                     preferences.access());
    std::shared_ptr<CloudTranslationEngine> cloud = std::make_shared<CloudTranslationEngine>(
        CloudEngineSettings{.baseUrl = base(),
                            .owner = [] { return u"owner-7"_s; },
                            .http = httpWith(),
                            .wallClock = clock});
    // One consent object serves both translation and text, and the cloud engine is the only
    // translation engine the router is given.
    std::shared_ptr<AiRouter> router = std::make_shared<AiRouter>(AiRouterParts{.consent = consent,
                                                                                .textConsent = consent,
                                                                                .translationEngines = {cloud},
                                                                                .wallClock = clock});
    VersionsEditing editing{[] { return false; }, [](const Script &) {}, script()};
    // Counts how often the translator asks for consent; the callback below raises it.
    int asked = 0;
    // The answer allows the request but is not to be remembered.
    VersionTranslator translator{[this]() -> QCoro::Task<std::optional<AiConsentAnswer>> {
                                     ++asked;
                                     co_return AiConsentAnswer{.allow = true, .remember = false};
                                 },
                                 editing, [] {}, router};

    // Reads the current script on each call, so it sees blocks stored since the last one. The
    // German version must exist by then, because its result is used without a check; a block
    // without a translation comes back empty.
    std::optional<VersionBlock> stored(const QString &id) const
    {
        return ScriptVersions::versionOf(editing.script(), german)->blocks.value(id);
    }
};

TEST_F(VersionTranslationCloud, MachineBlocksCarryTheCloudEngineAndTheBlankBlockIsNeverSent)
{
    server.script(translating);
    auto run = translator.translateAll(AiWay{.door = AiDoor::cloud});
    // The run is finished by the event loop, so nothing about the script or the server is read
    // before it is ready.
    ASSERT_TRUE(waitUntil([&] { return run.isReady(); }));

    EXPECT_EQ(asked, 1) << "consent is asked before the text leaves";
    EXPECT_FALSE(translator.failure());
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].path, "/v1/translate");
    const QList<ScriptBlock> blocks = ScriptVersions::blocks(editing.script());
    ASSERT_EQ(blocks.size(), 3);
    const QJsonArray sent = QJsonDocument::fromJson(server.requests()[0].body).object()[u"ids"_s].toArray();
    // The middle block holds only a marker, so its id is left out and just the first and third are
    // asked for.
    EXPECT_EQ(sent, (QJsonArray{blocks[0].id, blocks[2].id}));
    // The whole block is compared: src keeps the hash of the original it was made from, and
    // touched is false because no person wrote it.
    EXPECT_EQ(*stored(blocks[0].id),
              (VersionBlock{.text = u"Guten Morgen, liebe Gäste."_s,
                            .src = blocks[0].hash(),
                            .touched = false,
                            .engine = AiEngines::cloudAssist.toString()}));
    EXPECT_FALSE(stored(blocks[1].id));
    EXPECT_EQ(stored(blocks[2].id)->engine, AiEngines::cloudAssist.toString());
}

TEST_F(VersionTranslationCloud, ABlockEditedByHandWhileTheRequestIsOutKeepsThePersonsText)
{
    // The id is taken before the run and copied into the script below, which therefore does not
    // depend on the list of blocks.
    const QString last = ScriptVersions::blocks(editing.script()).last().id;
    // The edit sits inside the server script, so it happens after the request has arrived and
    // before its answer leaves, with no delay to tune.
    server.script([this, last](const LoopbackServer::Request &request, LoopbackServer &served) {
        // The person types while the service works on the request.
        editing.select(german);
        editing.editBlock(last, u"Wir fangen pünktlich an."_s);
        // The answer still holds a translation for the edited block, so that text must be dropped
        // when it comes in.
        return translating(request, served);
    });
    auto run = translator.translateAll(AiWay{.door = AiDoor::cloud});
    ASSERT_TRUE(waitUntil([&] { return run.isReady(); }));

    EXPECT_EQ(stored(last)->text, u"Wir fangen pünktlich an."_s);
    EXPECT_TRUE(stored(last)->touched);
    // Only the edited block is spared; the rest of the same answer is stored as usual.
    EXPECT_EQ(stored(ScriptVersions::blocks(editing.script()).first().id)->engine,
              AiEngines::cloudAssist.toString());
}

} // namespace
