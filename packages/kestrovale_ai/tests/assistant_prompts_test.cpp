#include "kestrovale/ai/assistant_prompts.h"

#include "kestrovale/core/testing/row_name.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

QString golden(const QString &name)
{
    QFile file(QStringLiteral(KESTROVALE_AI_GOLDENS) + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        return u"(missing golden "_s + name + u')';
    return QString::fromUtf8(file.readAll());
}

// A script with a marker line and a blank line, so that the goldens show
// both pass through untouched.
const QString script
    = u"##> reader: Ana\nGood evening, and welcome.\n\nTonight we walk along the old harbour."_s;
const QString selected = u"we walk along the old harbour"_s;

struct AgentCase {
    std::string name;
    std::optional<QString> selection;
    bool canEdit = true;
    QString golden;
};

class AssistantAgentPrompt : public ::testing::TestWithParam<AgentCase>
{};

TEST_P(AssistantAgentPrompt, MatchesItsGoldenByteForByte)
{
    EXPECT_EQ(AssistantPrompts::agentSystem(script, GetParam().selection, GetParam().canEdit),
              golden(GetParam().golden));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AssistantAgentPrompt,
    ::testing::Values(
        AgentCase{"selection", selected, true, u"assistant_agent_selection.txt"_s},
        AgentCase{"wholeScript", std::nullopt, true, u"assistant_agent_whole_script.txt"_s},
        AgentCase{"blankSelectionIsNone", u" \n\u00a0"_s, true, u"assistant_agent_whole_script.txt"_s},
        AgentCase{"readOnly", std::nullopt, false, u"assistant_agent_read_only.txt"_s},
        AgentCase{"readOnlyIgnoresTheSelection", selected, false, u"assistant_agent_read_only.txt"_s}),
    kestrovale::testing::RowName());

struct EditCase {
    std::string name;
    QString baseText;
    AiEditTarget target = AiEditTarget::document;
    QString golden;
};

class AssistantEditPrompt : public ::testing::TestWithParam<EditCase>
{};

TEST_P(AssistantEditPrompt, MatchesItsGoldenByteForByte)
{
    EXPECT_EQ(AssistantPrompts::editSystem(GetParam().baseText, GetParam().target, script),
              golden(GetParam().golden));
}

INSTANTIATE_TEST_SUITE_P(Cases, AssistantEditPrompt,
                         ::testing::Values(EditCase{"selection", selected, AiEditTarget::selection,
                                                    u"assistant_edit_selection.txt"_s},
                                           EditCase{"document", script, AiEditTarget::document,
                                                    u"assistant_edit_document.txt"_s},
                                           // A passage is quoted as the whole script would be.
                                           EditCase{"sectionShowsThePassageAsTheScript", script,
                                                    AiEditTarget::section, u"assistant_edit_document.txt"_s}),
                         kestrovale::testing::RowName());

struct ChipCase {
    std::string name;
    AiChipKind kind;
    QString prompt;
    bool wholeScript = false;
};

class AssistantChipPrompt : public ::testing::TestWithParam<ChipCase>
{};

// The resource is typed apart from the code: a key that does not match
// would send an empty instruction.
TEST_P(AssistantChipPrompt, SendsItsInstruction)
{
    EXPECT_EQ(AssistantPrompts::chipPrompt(GetParam().kind), GetParam().prompt);
    EXPECT_EQ(AssistantPrompts::chipIsWholeScript(GetParam().kind), GetParam().wholeScript);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AssistantChipPrompt,
    ::testing::Values(
        ChipCase{"followupShorter", AiChipKind::followupShorter,
                 u"Make it shorter while keeping every key point."_s},
        ChipCase{"followupWarmer", AiChipKind::followupWarmer,
                 u"Rewrite this in a warmer, friendlier, more personable tone."_s},
        ChipCase{"followupFormal", AiChipKind::followupFormal, u"Make it more formal."_s},
        ChipCase{"rewrite", AiChipKind::rewrite, u"Rewrite this text to flow better when spoken."_s},
        ChipCase{"shorten", AiChipKind::shorten,
                 u"Shorten this text by roughly a third while keeping every key point."_s},
        ChipCase{"warmer", AiChipKind::warmer,
                 u"Rewrite this in a warmer, friendlier, more personable tone."_s},
        ChipCase{
            "fixSpeaking", AiChipKind::fixSpeaking,
            u"Adapt this text for reading aloud: simple sentence rhythm, no abbreviations, numbers spelled out."_s},
        ChipCase{"draft", AiChipKind::draft, u"Draft a complete spoken script from these bullet points."_s,
                 true},
        ChipCase{"intro", AiChipKind::intro,
                 u"Write a short, engaging spoken introduction for this script."_s, true}),
    kestrovale::testing::RowName());

} // namespace
} // namespace kestrovale
