#pragma once

// What a screen member is told to show: its form and its language
// versions, and whether a frame differs enough from the last one sent to be
// sent at all. Plain values, so that each rule is checked on its own.

#include "kestrovale/session/session_screen_messages.h"
#include "kestrovale/session/session_script_message.h"
#include "kestrovale/session/strip_look.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// The choices of one screen that its form is made of.
struct ScreenFormChoice {
    bool strip = false;
    /// Only while the strip is on.
    std::optional<StripLook> look;
    /// The screen sets its strip apart from the full prompter
    /// (`stripSubtitles`): it gets the whole look, the full-prompter choice
    /// and the overlay choice.
    bool apart = false;
    bool full = true;
    /// Only while the strip is on.
    std::optional<bool> overlay;
};

/// The form for a screen: the short one (strip, an opacity of at least 0.3
/// and the highlight) for a screen that draws no subtitles, else the whole
/// one; a value is absent where its choice is.
ScreenFormSet screenFormFor(const ScreenFormChoice &choice);

/// Whether `form` must be sent after `previous`: not when nothing changed,
/// and not as the first form when it asks for what a screen shows by itself
/// (the full prompter without a strip).
bool screenFormOwed(const std::optional<ScreenFormSet> &previous, const ScreenFormSet &form);

/// The frame that tells a screen to show the script's own text.
ScriptVersionMessage untranslatedFrame(const QString &hash, bool strip);

/// The version of `shared` in `language` with the strip flag as given; the
/// untranslated frame for the shared script's hash when there is no script,
/// no language or no version in it.
ScriptVersionMessage versionFrameFor(const std::optional<SessionScriptMessage> &shared,
                                     const std::optional<QString> &language, bool strip);

/// Whether `frame` must be sent after `previous`: not the untranslated text
/// to a screen that was never sent a version (it shows that already), and
/// not when nothing changed; a move from one script's untranslated text to
/// another's is no change either.
bool versionFrameOwed(const std::optional<ScriptVersionMessage> &previous, const ScriptVersionMessage &frame);

} // namespace kestrovale
