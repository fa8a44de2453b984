/*
 * Checks that a script made from a text is created in the language found in that text, holds it
 * and is stored, and that a failed save leaves no script behind. The tests go through `created`,
 * which runs `createWrittenScript` on a wrapper around the in-memory repository. The wrapper notes
 * requested languages in `asked` and forwards its calls to `inner`, where tests read what was
 * stored or set a failure.
 */
#include "kestrovale/library_model/written_text.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/data/testing/memory_script_repository.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// Scripts in memory that note the language each new one was asked for.
class NotingLanguages final : public ScriptRepository
{
public:
    QCoro::Task<RepositoryResult<std::optional<Script>>> getScript(QString id) override
    {
        return inner.getScript(std::move(id));
    }
    QCoro::Task<RepositoryResult<Script>> createScript(QString languageCode, LanguageScope scope) override
    {
        // Noted before the call below moves the string away.
        asked.append(languageCode);
        return inner.createScript(std::move(languageCode), std::move(scope));
    }
    QCoro::Task<RepositoryResult<void>> saveScript(Script script) override
    {
        return inner.saveScript(std::move(script));
    }
    QCoro::Task<RepositoryResult<void>> deleteScript(QString id) override
    {
        return inner.deleteScript(std::move(id));
    }
    std::unique_ptr<ScriptStream> watchScripts() override { return inner.watchScripts(); }

    MemoryScriptRepository inner;
    QStringList asked;
};

class WrittenTextTest : public TestFixture
{
protected:
    // "fr" plays the interface's language. It differs from the languages of the German and English
    // texts, so a wrong fallback would show.
    RepositoryResult<Script> created(const QString &text)
    {
        return resultOf(createWrittenScript(u"fr"_s, repository, text));
    }

    // Googletest builds a new fixture for each test, so no scripts carry over between tests.
    std::shared_ptr<NotingLanguages> repository = std::make_shared<NotingLanguages>();
};

TEST_F(WrittenTextTest, TheScriptTakesTheTextAndTheLanguageFoundInIt)
{
    const struct {
        const char *name;
        QString text;
        QString language;
    } cases[] = {
        {"German", u"Guten Abend und herzlich willkommen im alten Hafen, liebe Zuschauer im Saal."_s,
         u"de"_s},
        {"English", u"Good evening and welcome to the old harbour, dear friends in the hall."_s, u"en"_s},
        {"no letters: the interface's", u"12 34 56 — 78"_s, u"fr"_s},
    };
    // The cases share one repository and earlier scripts stay in it, hence `asked.last()` and the
    // search by id.
    for (const auto &c : cases) {
        const RepositoryResult<Script> script = created(c.text);
        // Must stop the test on failure, as the script is dereferenced below.
        ASSERT_TRUE(script) << c.name;
        EXPECT_EQ(repository->asked.last(), c.language) << c.name;
        EXPECT_EQ(script->text(), c.text) << c.name;
        const QList<Script> stored = repository->inner.scripts();
        const auto found = std::find_if(stored.begin(), stored.end(),
                                        [&](const Script &kept) { return kept.id() == script->id(); });
        ASSERT_NE(found, stored.end()) << c.name;
        EXPECT_EQ(found->text(), c.text) << c.name << ": saved";
    }
}

// Only saving is set to fail, so a script can already have been created when the error comes. The
// empty list shows that it doesn't stay, and the caller still gets the save's own message.
TEST_F(WrittenTextTest, AFailedSaveLeavesNoBlankScriptBehind)
{
    repository->inner.saveFailure = RepositoryError::format(u"disk full"_s);
    const RepositoryResult<Script> script = created(u"Good evening, harbour friends."_s);
    ASSERT_FALSE(script);
    EXPECT_EQ(script.error().message, u"disk full"_s);
    EXPECT_TRUE(repository->inner.scripts().isEmpty());
}

} // namespace
