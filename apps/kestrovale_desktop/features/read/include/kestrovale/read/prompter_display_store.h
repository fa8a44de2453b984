#pragma once

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/read/prompter_display_settings.h"

#include <QPointer>
#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace kestrovale {

/// Where a save of the display settings went.
enum class DisplaySaveOutcome {
    keptByMainWindow, ///< a display window's save, written by the main window
    writtenHere,      ///< this engine wrote its own preferences
    writeFailed,      ///< this engine's write did not reach the disk (the values stay in memory)
    relayFailed,      ///< the call to the main window failed in the channel itself
};
constexpr auto enumNamesOf(DisplaySaveOutcome)
{
    return enumNameList(u"DisplaySaveOutcome",
                        {u"keptByMainWindow", u"writtenHere", u"writeFailed", u"relayFailed"});
}

/// The prompter's display settings in the preferences, under keys that
/// begin "prompter.display."; the mirror flag and the font scale are kept
/// per display, under the key, "@" and the display's key. The main window
/// is the only writer: a display window hands each save to it over
/// "kestrovale/striphost" and writes itself only where no main window
/// answers. The store caches nothing; every load reads the preferences.
class PrompterDisplayStore
{
public:
    static constexpr QStringView themeIdKey = u"prompter.display.themeId";
    static constexpr QStringView readingModeKey = u"prompter.display.readingMode";
    static constexpr QStringView highlightLeadKey = u"prompter.display.highlightLead";
    static constexpr QStringView mirrorHKey = u"prompter.display.mirrorH";
    static constexpr QStringView fontScaleKey = u"prompter.display.fontScale";
    static constexpr QStringView readingLineKey = u"prompter.display.readingLine";
    static constexpr QStringView readingLineVisibleKey = u"prompter.display.readingLineVisible";
    static constexpr QStringView controlOpacityKey = u"prompter.display.controlOpacity";
    static constexpr QStringView chromeHidingKey = u"prompter.display.chromeHiding";

    /// `scope` is the display key of the display window that owns the store;
    /// none (or an empty text) for the main window and the prompter session.
    explicit PrompterDisplayStore(AppEngine *engine, std::optional<QString> scope = std::nullopt);

    const std::optional<QString> &scope() const { return m_scope; }
    /// The key itself without a scope, else the key, "@" and the scope.
    QString scopedKey(QStringView key) const;

    /// Missing keys take their defaults, unknown names fall back and the lead
    /// is clamped; the defaults when the engine is gone.
    QCoro::Task<PrompterDisplaySettings> load() const;
    /// Offers the settings to the main window, else writes them here. The
    /// saves of one store run one after another, each as one batch, so two
    /// saves never leave a mix of both.
    QCoro::Task<DisplaySaveOutcome> save(PrompterDisplaySettings settings) const;
    /// Writes the nine keys into the given preferences as one batch, the
    /// scoped ones with this store's scope.
    QCoro::Task<PreferenceWrite> saveIn(PreferenceStore preferences, PrompterDisplaySettings settings) const;

    /// What a load of these preferences gives.
    PrompterDisplaySettings read(const PreferenceStore &preferences) const;

    struct Private;

private:
    QPointer<AppEngine> m_engine;
    std::optional<QString> m_scope;
    std::shared_ptr<Private> d;
};

} // namespace kestrovale
