/*
 * Looks up the opener registered in the engine's services and hands it the read, returning false
 * when the engine, the session, the opener or its function is absent.
 */
#include "kestrovale/prompter_screen/reading_voice_sheet_opener.h"

#include "kestrovale/desktop_engine/app_engine.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

bool openReadingVoiceSheet(AppEngine *engine, QWidget *context, std::shared_ptr<PrompterSession> session)
{
    if (!engine || !session)
        return false;
    const auto opener = engine->services().find<ReadingVoiceSheetOpener>();
    if (!opener || !opener->open) {
        engine->diagnostic(u"[prompter] no reading voice sheet in this engine"_s);
        return false;
    }
    opener->open(context, std::move(session));
    return true;
}

} // namespace kestrovale
