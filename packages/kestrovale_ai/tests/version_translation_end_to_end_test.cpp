/*
 * Runs VersionTranslator end to end through a real AiRouter and DeviceTranslationEngine, with test
 * doubles for the language model, the clock and the preferences. The scripted responder answers a
 * prompt in two pieces and holds back the second piece of the last sentence until a gate opens, so
 * a test can look at or change the script in the middle of a run. Opening the gate resumes the run
 * and finishes it before open() returns, which is why the tests check isReady() without an event
 * loop.
 */
#include "kestrovale/ai/ai_router.h"
#include "kestrovale/ai/device_translation_engine.h"
#include "kestrovale/ai/testing/memory_ai_preferences.h"
#include "kestrovale/ai/version_translator.h"
#include "kestrovale/ai/versions_editing.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/domain/script_versions.h"
#include "version_translation_sample.h"
#include "kestrovale/llm/testing/scripted_llm_backend.h"

#include <gtest/gtest.h>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

using testing::MemoryAiPreferences;
using testing::ScriptedLlmBackend;
using testing::TestGate;
using testing::VirtualClock;

using namespace kestrovale::testing::version_translation_sample;

/// The on-device engine over a scripted model, behind a real router, on a
/// script of a greeting, a marker-only paragraph with nothing to say, and
/// a second sentence.
class VersionTranslationEndToEnd : public testing::TestFixture
{
protected:
    // Members are initialised in this order and later ones are built from earlier ones, so the
    // sequence from the clock to the translator must stay.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<ScriptedLlmBackend> backend = std::make_shared<ScriptedLlmBackend>();
    std::shared_ptr<ModelHolder> holder = std::make_shared<ModelHolder>(
        ModelHolderSettings{.backend = backend,
                            .modelPath = [] { return std::optional(u"/packs/device/model.gguf"_s); },
                            .timers = clock});
    std::shared_ptr<DeviceTranslationEngine> device = std::make_shared<DeviceTranslationEngine>(holder);
    MemoryAiPreferences preferences;
    std::shared_ptr<AiConsent> consent = std::make_shared<AiConsent>(AiConsent::translationKey.toString(),
                                                                     preferences.access());
    std::shared_ptr<AiRouter> router = std::make_shared<AiRouter>(
        AiRouterParts{.consent = consent,
                      .textConsent = consent,
                      .translationEngines = {device},
                      .wallClock = clock});
    VersionsEditing editing{[] { return false; }, [](const Script &) {}, script()};
    // The consent question gets no answer here, yet runs through the device door still finish.
    VersionTranslator translator{[]() -> QCoro::Task<std::optional<AiConsentAnswer>> {
                                     co_return std::nullopt;
                                 },
                                 editing, [] {}, router};
    std::shared_ptr<TestGate> secondWriting = std::make_shared<TestGate>();

    VersionTranslationEndToEnd()
    {
        backend->setResponder([this](const QString &prompt) {
            // The last line of the prompt is taken as the text to translate.
            const QString source = prompt.section(u'\n', -1);
            const QString translation = germanOf(source);
            // Cuts after six characters: "Wir beginnen heute pünktlich." becomes "Wir be" and the
            // rest. The sample must therefore know each sentence sent, because an empty
            // translation is too short to cut.
            ScriptedLlmBackend::Script script{.pieces = {translation.first(6), translation.sliced(6)}};
            // The hold sits before the piece with index 1, so the first piece is already out while
            // the run waits.
            if (source == start)
                script.holds[1] = secondWriting;
            return script;
        });
    }

    QStringList ids() const
    {
        QStringList list;
        for (const ScriptBlock &block : ScriptVersions::blocks(editing.script()))
            list.append(block.id);
        return list;
    }

    // Needs the German version to exist, as it does in the sample script; a block without text
    // gives nullopt.
    std::optional<VersionBlock> stored(const QString &id) const
    {
        return ScriptVersions::versionOf(editing.script(), german)->blocks.value(id);
    }
};

TEST_F(VersionTranslationEndToEnd, MachineBlocksCarryTheDeviceModelAndTheBlankBlockStaysEmpty)
{
    auto run = translator.translateAll(AiWay{.door = AiDoor::device});
    ASSERT_TRUE(translator.running());
    const QString last = ids().last();
    EXPECT_EQ(translator.writing().value(last), u"Wir be"_s);

    secondWriting->open();
    ASSERT_TRUE(run.isReady());
    EXPECT_FALSE(translator.failure());
    // Two of three blocks: the marker-only paragraph is not counted.
    EXPECT_EQ(translator.done(), 2);
    const QStringList blocks = ids();
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(*stored(blocks[0]),
              (VersionBlock{.text = u"Guten Morgen, liebe Gäste."_s,
                            .src = ScriptVersions::blocks(editing.script())[0].hash(),
                            .touched = false,
                            .engine = AiEngines::deviceModel.toString()}));
    EXPECT_FALSE(stored(blocks[1]));
    EXPECT_EQ(stored(blocks[2])->engine, AiEngines::deviceModel.toString());
}

TEST_F(VersionTranslationEndToEnd, ABlockEditedByHandDuringTheRunKeepsThePersonsText)
{
    auto run = translator.translateAll(AiWay{.door = AiDoor::device});
    ASSERT_TRUE(translator.running());
    const QString last = ids().last();
    // The edit goes to the selected version, and it lands while the second half of the machine's
    // answer is still held.
    editing.select(german);
    editing.editBlock(last, u"Wir fangen pünktlich an."_s);

    secondWriting->open();
    ASSERT_TRUE(run.isReady());
    EXPECT_EQ(stored(last)->text, u"Wir fangen pünktlich an."_s);
    EXPECT_TRUE(stored(last)->touched);
    EXPECT_EQ(stored(ids()[0])->engine, AiEngines::deviceModel.toString());
    EXPECT_EQ(translator.done(), 2) << "a dropped answer still counts as done";
}

} // namespace
} // namespace kestrovale
