/*
 * Moves the drafts stored under one preference key into KeptTexts and returns how many arrived.
 * Each usable entry becomes a script draft if the home copy can be decoded, else a body-only
 * draft. The preference is removed last, after the store's writes are done, and that also holds
 * when its content could not be read.
 */
#include "draft_json.h"
#include "hub_texts_state.h"

#include "kestrovale/core/json_integer.h"
#include "kestrovale/data/script_json.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// A number cut toward zero; none for anything else, and for a number no
/// 64-bit integer holds.
std::optional<qint64> wholeNumber(const OrderedJson &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end())
        return std::nullopt;
    return jsonWholeNumber(*found);
}

struct LegacyDraft {
    QString deviceId;
    QString scriptId;
    QString body;
    qint64 baseRev = 0;
    std::optional<qint64> atMs;
};

// The two ids and the body are required, and an entry lacking one of them is skipped. A missing
// base revision becomes 0, which decide treats as older than a home at revision 3, say, so such a
// draft becomes a conflict unless the texts agree.
std::optional<LegacyDraft> legacyDraftOf(const OrderedJson &value)
{
    if (!value.is_object())
        return std::nullopt;
    const auto text = [&](const char *key) -> std::optional<QString> {
        const auto found = value.find(key);
        return found == value.end() ? std::nullopt : jsonText(*found);
    };
    const std::optional<QString> deviceId = text("deviceId");
    const std::optional<QString> scriptId = text("scriptId");
    const std::optional<QString> body = text("body");
    if (!deviceId || !scriptId || !body)
        return std::nullopt;
    return LegacyDraft{.deviceId = *deviceId,
                       .scriptId = *scriptId,
                       .body = *body,
                       .baseRev = wholeNumber(value, "baseRev").value_or(0),
                       .atMs = wholeNumber(value, "updatedAtMs")};
}

} // namespace

QCoro::Task<int> HubTexts::State::migrate(std::shared_ptr<State> self, PreferenceStore preferences)
{
    const QString key = legacyDraftsKey.toString();
    if (!preferences.contains(key))
        co_return 0;
    const std::shared_ptr<KeptTexts> kept = self->settings.kept;
    int moved = 0;
    const std::optional<QString> stored = preferences.getText(key);
    // The discarded value only fills in when there is no text; that case is told apart first, so
    // it is not logged as bad JSON.
    const OrderedJson parsed = stored ? parseJson(*stored) : OrderedJson(OrderedJson::value_t::discarded);
    if (!stored) {
        self->log(u"[texts] legacy drafts unreadable: not a text"_s);
    } else if (parsed.is_discarded()) {
        self->log(u"[texts] legacy drafts unreadable: not JSON"_s);
    } else if (parsed.is_object()) {
        for (const OrderedJson &value : parsed) {
            const std::optional<LegacyDraft> legacy = legacyDraftOf(value);
            // A draft already kept wins over the legacy one. This also lets a run that was cut
            // short be repeated without overwriting what it had moved or what was edited since.
            if (!legacy || kept->draftOf(legacy->deviceId, legacy->scriptId))
                continue;
            const std::optional<LibraryEntry> home = kept->textOf(legacy->deviceId, legacy->scriptId);
            const std::optional<Script> script = home ? ScriptJson::tryDecode(home->json) : std::nullopt;
            // Without a home script the body alone is saved, and State::upgraded puts it into the
            // script once a settlement finds one.
            auto saving = kept->saveDraft(
                legacy->deviceId,
                Draft{.scriptId = legacy->scriptId,
                      .json = script ? ScriptJson::encode(drafts::withBody(*script, legacy->body))
                                     : drafts::legacyBodyJson(legacy->body),
                      .baseRev = legacy->baseRev,
                      .atMs = legacy->atMs.value_or(self->nowMs())});
            co_await saving;
            // The store refuses ids it cannot use as file names.
            if (kept->draftOf(legacy->deviceId, legacy->scriptId))
                ++moved;
        }
    }
    // The order matters: were the preference removed before the drafts are written, a stop in
    // between would lose them.
    auto writing = kept->writesDone();
    co_await writing;
    auto removing = preferences.remove(key);
    co_await removing;
    co_return moved;
}

} // namespace kestrovale
