#pragma once

#include <QStringView>

#include <functional>
#include <memory>

class QWidget;

namespace kestrovale {

class AppEngine;
class PrompterSession;

/// The reading voice sheet of an engine, registered in its services by
/// whoever can build it (the sheet stands on the settings window's preset
/// picker, above this screen); the prompter's voice chip and voice lock's
/// glyph reach it through `openReadingVoiceSheet`.
struct ReadingVoiceSheetOpener {
    static constexpr QStringView serviceKey = u"ReadingVoiceSheetOpener";
    std::function<void(QWidget *context, std::shared_ptr<PrompterSession> session)> open;
};

/// Opens the reading voice sheet of `session` over `context`'s window. False
/// (with a diagnostic line) when the engine has no sheet registered.
bool openReadingVoiceSheet(AppEngine *engine, QWidget *context, std::shared_ptr<PrompterSession> session);

} // namespace kestrovale
