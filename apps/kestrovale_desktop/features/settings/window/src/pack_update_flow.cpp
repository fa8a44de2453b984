/*
 * Runs the questions that come before an update of one pack or of all ready packs, then hands the
 * work to the manager. Each coroutine first claims a key in PackUpdateAsks and returns at once
 * when it is refused. The upgrade is detached, so the key covers the questions and not the upgrade
 * itself.
 */
#include "kestrovale/settings_window/pack_update_flow.h"

#include "kestrovale/engine/detach.h"

namespace kestrovale {
namespace {

/// Ends an ask's key on every way out of it, a thrown failure included.
class OpenAsk
{
public:
    // Members are initialized in declaration order, and begin needs both m_asks and m_key, so
    // m_open must stay declared last.
    OpenAsk(std::shared_ptr<PackUpdateAsks> asks, QString key)
        : m_asks(std::move(asks)), m_key(std::move(key)), m_open(m_asks->begin(m_key))
    {
    }
    ~OpenAsk()
    {
        // A refused ask must not end the key, or it would release the one held by the ask already
        // open.
        if (m_open)
            m_asks->end(m_key);
    }
    // A copy would end the same key twice.
    OpenAsk(const OpenAsk &) = delete;
    OpenAsk &operator=(const OpenAsk &) = delete;

    bool open() const { return m_open; }

private:
    std::shared_ptr<PackUpdateAsks> m_asks;
    QString m_key;
    bool m_open;
};

} // namespace

QCoro::Task<void> startPackUpgrade(std::shared_ptr<SpeechModelManager> manager,
                                   std::shared_ptr<PackUpdateAsks> asks, PackUpdateQuestions questions,
                                   SpeechModelSpec pack, QString language, QString title)
{
    const OpenAsk ask(asks, pack.id);
    if (!ask.open())
        co_return;
    const auto judging = questions.shouldDeleteFirst(pack);
    bool deleteFirst = co_await judging;
    if (deleteFirst) {
        const auto asking = questions.askSpace(title, manager->displaySizeMb(pack));
        const std::optional<bool> answer = co_await asking;
        // No answer means cancelled: nothing is upgraded. An answer of false goes on with the
        // upgrade but keeps the old files until later.
        if (!answer)
            co_return;
        if (*answer) {
            // The space may have changed while the ask was open.
            const auto judgingAgain = questions.shouldDeleteFirst(pack);
            deleteFirst = co_await judgingAgain;
        } else {
            deleteFirst = false;
        }
    }
    detach(manager->upgrade(pack, UpgradeOptions{.deleteFirst = deleteFirst, .languageCode = language}),
           QStringLiteral("pack update"));
}

QCoro::Task<void> updateAllPacks(std::shared_ptr<SpeechModelManager> manager,
                                 std::shared_ptr<PackUpdateAsks> asks, PackUpdateQuestions questions,
                                 QList<SpeechModelSpec> ready, QString title)
{
    const OpenAsk ask(asks, PackUpdateAsks::allPacksKey());
    if (!ask.open())
        co_return;
    bool removeFirst = false;
    // The first pack that needs its old files gone triggers one ask for the whole list. With sizes
    // 300, 500 and 200 where only the second needs it, the user is asked once, about 1000 MB.
    for (const SpeechModelSpec &pack : ready) {
        const auto judging = questions.shouldDeleteFirst(pack);
        if (!co_await judging)
            continue;
        qint64 totalMb = 0;
        for (const SpeechModelSpec &each : ready)
            totalMb += manager->displaySizeMb(each);
        const auto asking = questions.askSpace(title, totalMb);
        const std::optional<bool> answer = co_await asking;
        if (!answer)
            co_return;
        removeFirst = *answer;
        break;
    }
    SpeechModelManager::DeleteFirstChoice deleteFirst;
    if (removeFirst) {
        // Passes the judge on instead of a fixed yes, so the answer can still differ from pack to
        // pack.
        deleteFirst = questions.shouldDeleteFirst;
    } else {
        deleteFirst = [](SpeechModelSpec) -> QCoro::Task<bool> { co_return false; };
    }
    detach(manager->upgradeAll(
               std::move(ready),
               [](const SpeechModelSpec &pack) {
                   return pack.languages.isEmpty() ? std::nullopt : std::optional(pack.languages.first());
               },
               std::move(deleteFirst)),
           QStringLiteral("pack updates"));
}

} // namespace kestrovale
