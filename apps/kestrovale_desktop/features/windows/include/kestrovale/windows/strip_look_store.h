#pragma once

#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/value.h"
#include "kestrovale/session/strip_look.h"

#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <optional>

namespace kestrovale {

/// The strip's look and overlay flag as a window starts from them.
struct StoredStripLook {
    StripLook look;
    bool overlay = false;
    friend bool operator==(const StoredStripLook &, const StoredStripLook &) = default;
};

/// The strip's look and its overlay (click-through) flag in the
/// preferences. The main window is their only writer (`StripKeeper`); every
/// engine of the process reads the one preference backend, so a strip
/// window sees the main window's writes as soon as they are made.
class StripLookStore
{
public:
    static constexpr QStringView lookKey = u"strip.look";
    static constexpr QStringView overlayKey = u"strip.overlay";
    /// Written by older versions; read only when "strip.look" is missing or
    /// unreadable, and never written or removed.
    static constexpr QStringView legacyOpacityKey = u"strip.opacity";
    static constexpr QStringView legacyHighlightKey = u"strip.highlight";
    static constexpr QStringView legacyFontScaleKey = u"overlay.textScale";

    /// The stored look: "strip.look" when it holds a JSON object, else the
    /// look of the legacy keys (every other value at its default).
    static StripLook read(const PreferenceStore &preferences);
    /// "strip.overlay"; false when absent.
    static bool readOverlay(const PreferenceStore &preferences);
    /// Both, from the engine's preferences; the defaults without an engine.
    static StoredStripLook load(const AppEngine *engine);

    /// Writes "strip.look" as the look's JSON text.
    static QCoro::Task<PreferenceWrite> save(PreferenceStore preferences, StripLook look);
    static QCoro::Task<PreferenceWrite> saveOverlay(PreferenceStore preferences, bool on);

    /// The look of a stored "strip.look" text; none when the text is not a
    /// JSON object.
    static std::optional<StripLook> parse(const QString &text);
    /// The text "strip.look" holds for the look.
    static QString text(const StripLook &look);

    /// The look's JSON object as a channel value (the "look" argument of
    /// "keepLook"), and back: none when the value is not a map.
    static Value toValue(const StripLook &look);
    static std::optional<StripLook> fromValue(const Value &value);
};

} // namespace kestrovale
