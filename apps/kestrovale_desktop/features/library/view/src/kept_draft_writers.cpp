/*
 * Keeps one draft writer per live AI set-up in a map that lasts as long as the process, and routes
 * its consent questions to the dialog registered at that moment. A look-up first sweeps out
 * entries whose set-up is gone, then returns the entry or makes one. The map and the place are
 * statics without a lock, so they belong to a single thread.
 */
#include "kept_draft_writers.h"

#include "kestrovale/ai/text_tool_runner.h"
#include "kestrovale/desktop_ai/desktop_ai.h"
#include "kestrovale/desktop_ai/draft_writer.h"
#include "kestrovale/desktop_ai_view/desk_ai_way.h"

#include <map>

namespace kestrovale {
namespace {

struct Entry {
    std::weak_ptr<DesktopAi> owner;
    KeptDraftWriter kept;
};

/// "write with AI": keyed by the set-up's address, checked against the weak
/// owner so that a new set-up at a reused address starts afresh.
std::map<const DesktopAi *, Entry> &kept()
{
    static std::map<const DesktopAi *, Entry> writers;
    return writers;
}

void dropGone()
{
    auto &writers = kept();
    for (auto it = writers.begin(); it != writers.end();) {
        if (it->second.owner.expired()) {
            // Disposed explicitly because others may still share the writer, in which case erasing
            // the entry would not end it.
            it->second.kept.writer->dispose();
            it = writers.erase(it);
        } else {
            ++it;
        }
    }
}

QPointer<QWidget> &consentPlace()
{
    static QPointer<QWidget> place;
    return place;
}

} // namespace

KeptDraftWriter keptDraftWriterOf(const std::shared_ptr<DesktopAi> &ai)
{
    dropGone();
    auto &writers = kept();
    if (const auto found = writers.find(ai.get()); found != writers.end())
        return found->second.kept;
    // Shared by the writer's closure and the returned struct: what a dialog stores in it is what
    // the writer reads at its next call.
    auto language = std::make_shared<QString>();
    // Not owning: the kept map must not keep the set-up alive.
    std::shared_ptr<AiRouter> router(std::shared_ptr<void>(), &ai->router());
    auto writer = std::make_shared<DraftWriter>([language] { return *language; },
                                                std::make_unique<TextToolRunner>(router, writeConsentAsk()));
    KeptDraftWriter made{.writer = std::move(writer), .language = std::move(language)};
    writers.emplace(ai.get(), Entry{.owner = ai, .kept = made});
    return made;
}

bool holdsKeptDraftWriter(const DesktopAi &ai)
{
    dropGone();
    return kept().contains(&ai);
}

void dropKeptDraftWriter(const DesktopAi &ai)
{
    auto &writers = kept();
    if (const auto found = writers.find(&ai); found != writers.end()) {
        // Keeps the writer alive past the erase. With the entry gone first, a look-up made during
        // dispose() cannot find it.
        const std::shared_ptr<DraftWriter> writer = found->second.kept.writer;
        writers.erase(found);
        writer->dispose();
    }
}

void registerWriteConsentPlace(QWidget *dialog)
{
    consentPlace() = dialog;
}

void withdrawWriteConsentPlace(QWidget *dialog)
{
    // If dialog B registered after A, closing A leaves B in place.
    if (consentPlace() == dialog)
        consentPlace() = nullptr;
}

AiAsk writeConsentAsk()
{
    return []() -> QCoro::Task<std::optional<AiConsentAnswer>> {
        // Read when the question is asked, not when the runner is made, so a kept writer asks on
        // the dialog open now.
        const QPointer<QWidget> place = consentPlace();
        if (!place)
            co_return std::nullopt;
        auto asking = showDeskAiConsent(place, true);
        const std::optional<AiConsentAnswer> answer = co_await asking;
        // The dialog may have been destroyed or replaced during the wait; its answer then no
        // longer counts.
        if (!place || consentPlace() != place)
            co_return std::nullopt;
        co_return answer;
    };
}

} // namespace kestrovale
