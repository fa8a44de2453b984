/*
 * Keeps the prompter's look in the preference store and brings it back. A read takes each setting
 * from its key and falls back to a fixed value, so a store with nothing in it still gives a full
 * set. Mirroring and font scale can differ by scope, while the other settings are shared. A save
 * waits for its turn, offers the settings to StripKeeper first, and writes them here only when
 * that offer is answered with false.
 */
#include "kestrovale/read/prompter_display_store.h"

#include "save_turns.h"

#include "kestrovale/read/strip_keeper.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

struct PrompterDisplayStore::Private {
    // Shared by copies of the store through d, so a save started from a copy queues with those of
    // the original.
    std::shared_ptr<SaveTurns> turns = std::make_shared<SaveTurns>();
};

// An empty scope is turned into no scope, so scopedKey does not build a key that ends in a bare @.
PrompterDisplayStore::PrompterDisplayStore(AppEngine *engine, std::optional<QString> scope)
    : m_engine(engine), m_scope(scope && !scope->isEmpty() ? std::move(scope) : std::nullopt),
      d(std::make_shared<Private>())
{
}

// With scope left, a key k becomes k@left; without a scope the key stays as it is and means the
// shared value.
QString PrompterDisplayStore::scopedKey(QStringView key) const
{
    if (!m_scope)
        return key.toString();
    return key + u'@' + *m_scope;
}

PrompterDisplaySettings PrompterDisplayStore::read(const PreferenceStore &preferences) const
{
    const auto text = [&](QStringView key) { return preferences.getText(key.toString()); };
    // Tests whether a value is stored, not whether it is true: a scoped false wins over a shared
    // true.
    const auto scopedOrShared = [&](QStringView key, auto get) {
        const auto own = get(scopedKey(key));
        return own ? own : get(key.toString());
    };
    const auto getBool = [&](const QString &key) { return preferences.getBool(key); };
    const auto getDouble = [&](const QString &key) { return preferences.getDouble(key); };

    const qint64 lead = preferences.getInt(highlightLeadKey.toString()).value_or(0);
    return PrompterDisplaySettings::defaults().copyWith({
        .themeId = text(themeIdKey).value_or(u"classic"_s),
        .readingMode = readingModeById(text(readingModeKey)),
        // Clamped before narrowing: a stored 2^40 must not wrap into range.
        .highlightLead = int(std::clamp<qint64>(lead, 0, PrompterDisplaySettings::maxHighlightLead)),
        .mirrorH = scopedOrShared(mirrorHKey, getBool).value_or(false),
        .fontScale = scopedOrShared(fontScaleKey, getDouble).value_or(1.0),
        .readingLine = preferences.getDouble(readingLineKey.toString()).value_or(defaultReadingLine),
        .readingLineVisible = preferences.getBool(readingLineVisibleKey.toString()).value_or(true),
        .controlOpacity = preferences.getDouble(controlOpacityKey.toString()).value_or(0.9),
        .chromeHiding = chromeHidingByName(text(chromeHidingKey)),
    });
}

// Without an engine there are no preferences to ask, so the answer is the defaults and not an
// error.
QCoro::Task<PrompterDisplaySettings> PrompterDisplayStore::load() const
{
    if (!m_engine)
        co_return PrompterDisplaySettings::defaults();
    co_return read(m_engine->preferences());
}

// A scoped store writes mirroring and font scale under its own keys and leaves the shared ones as
// they were; the other seven settings change for every scope.
QCoro::Task<PreferenceWrite> PrompterDisplayStore::saveIn(PreferenceStore preferences,
                                                          PrompterDisplaySettings settings) const
{
    // One batch: a save lands whole, so saves close together never leave a
    // mix of two looks.
    const PreferenceBatch batch{
        {themeIdKey.toString(), PreferenceValue(settings.themeId())},
        {readingModeKey.toString(), PreferenceValue(enumName(settings.readingMode()))},
        {highlightLeadKey.toString(), PreferenceValue(qint64(settings.highlightLead()))},
        {scopedKey(mirrorHKey), PreferenceValue(settings.mirrorH())},
        {scopedKey(fontScaleKey), PreferenceValue(settings.fontScale())},
        {readingLineKey.toString(), PreferenceValue(settings.readingLine())},
        {readingLineVisibleKey.toString(), PreferenceValue(settings.readingLineVisible())},
        {controlOpacityKey.toString(), PreferenceValue(settings.controlOpacity())},
        {chromeHidingKey.toString(), PreferenceValue(enumName(settings.chromeHiding()))},
    };
    const auto writing = preferences.apply(batch);
    const PreferenceWrite written = co_await writing;
    co_return written;
}

QCoro::Task<DisplaySaveOutcome> PrompterDisplayStore::save(PrompterDisplaySettings settings) const
{
    // Copies for the frame: the store may go while the save runs.
    const PrompterDisplayStore self = *this;
    auto waiting = d->turns->take();
    const SaveTurns::Turn turn = co_await waiting;
    if (!self.m_engine)
        co_return DisplaySaveOutcome::writeFailed;

    // Three answers are possible: an error ends the save with nothing written here, true means the
    // settings were taken, and false leads on to the write below.
    const auto offering = StripKeeper::keepDisplay(*self.m_engine, settings.toJson(), self.m_scope);
    const Result<bool, MethodResult> offered = co_await offering;
    if (!offered)
        co_return DisplaySaveOutcome::relayFailed;
    if (*offered)
        co_return DisplaySaveOutcome::keptByMainWindow;
    if (!self.m_engine)
        co_return DisplaySaveOutcome::writeFailed;
    const auto writing = self.saveIn(self.m_engine->preferences(), settings);
    const PreferenceWrite written = co_await writing;
    co_return written ? DisplaySaveOutcome::writtenHere : DisplaySaveOutcome::writeFailed;
}

} // namespace kestrovale
