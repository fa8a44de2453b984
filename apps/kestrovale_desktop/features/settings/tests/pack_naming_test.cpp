/*
 * Checks the English name and descriptor that `packOptionName` and `packDescriptor` give for
 * speech packs, against literal text. One test walks a table with a row per built-in recogniser;
 * the other passes its own recogniser list to show that the name depends on which other packs
 * share the language. Both take their packs from the real catalog by id, so a renamed id fails
 * here too.
 */
#include "kestrovale/settings/pack_naming.h"

#include "kestrovale/l10n/desk_locale.h"
#include "kestrovale/speech/speech_model_catalog.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

// Looked up on the first call and kept in a function static, so the returned reference stays valid
// for every later test.
const l10n::AppLocalizations &english()
{
    static const std::unique_ptr<l10n::AppLocalizations> catalog
        = l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"en")).value();
    return *catalog;
}

const SpeechModelSpec &packNamed(const QString &id)
{
    for (const SpeechModelSpec &pack : SpeechModelCatalog::builtInRecognisers()) {
        if (pack.id == id)
            return pack;
    }
    // The failure is recorded without ending the test, since gtest's fatal macros need a function
    // that returns void. The first pack is returned only to have something to refer to, so
    // mismatches reported after this message may just follow from it.
    ADD_FAILURE() << "no pack " << id.toStdString();
    return SpeechModelCatalog::builtInRecognisers().first();
}

struct NamingCase {
    const char *id;
    const char16_t *name;
    const char16_t *descriptor;
};

TEST(PackNaming, EveryBuiltInPackHasItsNameAndDescriptor)
{
    // clang-format off
    const NamingCase cases[] = {
        {"t-one-streaming",               u"Dedicated · fast",    u"Keeps up on any device"},
        {"gigaam-v3-ctc",                 u"Dedicated · precise", u"Listens more closely"},
        {"nemotron-3.5-streaming",        u"Studio · fast",       u"One pack for many languages"},
        {"nemotron-3.5-streaming-max",    u"Studio · precise",    u"One pack for many languages"},
        {"ka-fastconformer-streaming",    u"Dedicated",           u"Keeps up on any device"},
        {"gigaam-multilingual-ctc",       u"Dedicated · fast",    u"Keeps up on any device"},
        {"gigaam-multilingual-large-ctc", u"Dedicated · precise", u"Listens more closely"},
        {"eu-conformer-ctc",              u"Dedicated",           u"Keeps up on any device"},
        {"ca-conformer-transducer",       u"Dedicated",           u"A small pack on this device"},
        {"tr-zipformer-streaming",        u"Dedicated · light",   u"Keeps up on any device"},
    };
    // clang-format on
    ASSERT_EQ(std::size(cases), std::size_t(SpeechModelCatalog::builtInRecognisers().size()));
    // The size check above makes a pack added to the catalog without a row fail. The row id is
    // streamed into each expectation, because the loop would otherwise not show which pack
    // differs.
    for (const NamingCase &row : cases) {
        const SpeechModelSpec &pack = packNamed(QString::fromLatin1(row.id));
        EXPECT_EQ(packOptionName(english(), pack), QStringView(row.name)) << row.id;
        EXPECT_EQ(packDescriptor(english(), pack), QStringView(row.descriptor)) << row.id;
    }
}

TEST(PackNaming, APackAloneInItsLanguagesIsDedicatedEvenOutsideTheList)
{
    const SpeechModelSpec &lone = packNamed(u"gigaam-v3-ctc"_s);
    // Only the multilingual packs share its language: they are left out of the count.
    const QList<SpeechModelSpec> recognisers{packNamed(u"nemotron-3.5-streaming"_s),
                                             packNamed(u"nemotron-3.5-streaming-max"_s)};
    // The pack is not in the list passed here. With the two nemotron packs alone it gets no speed
    // word; once "t-one-streaming" joins, there are two dedicated packs to tell apart and " ·
    // precise" is added.
    EXPECT_EQ(packOptionName(english(), lone, recognisers), u"Dedicated");
    EXPECT_EQ(packOptionName(english(), lone, recognisers + QList{packNamed(u"t-one-streaming"_s)}),
              u"Dedicated · precise");
}

} // namespace
} // namespace kestrovale
