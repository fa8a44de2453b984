#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/dictation/dictation_splice.h"
#include "kestrovale/dictation/dictation_state.h"
#include "kestrovale/domain/script.h"

#include <QString>

#include <QCoroTask>

#include <optional>

namespace kestrovale {

/// The app's lifecycle as dictation follows it; the desktop maps its
/// application state onto it.
enum class DictationAppState {
    resumed,  ///< in front and active
    inactive, ///< another application has the focus
    hidden,   ///< minimised or hidden
    paused,
    detached,
};

constexpr auto enumNamesOf(DictationAppState)
{
    return enumNameList(u"DictationAppState", {u"resumed", u"inactive", u"hidden", u"paused", u"detached"});
}

/// The panel as the dictation of a script sees it. Implemented by the
/// dictation panel; the state holder never touches a widget.
class DictationView
{
public:
    virtual ~DictationView() = default;

    virtual QString text() const = 0;
    /// Base and extent of the field's selection (negative: none).
    virtual DictationSelection selection() const = 0;
    /// The loaded script: the panel shows its stored text and picks the
    /// dictation language.
    virtual void open(const Script &script) = 0;
    /// Whether to keep a dictated new text; none when the question was dismissed.
    virtual QCoro::Task<std::optional<DictationAnswer>> ask() = 0;
    /// The language the panel dictates in now ("en").
    virtual QString languageCode() const = 0;
};

} // namespace kestrovale
