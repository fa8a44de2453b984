/*
 * Gives the library a callback that opens a script in the prompt window as a detached task,
 * holding the context widget weakly.
 */
#include "kestrovale/root/open_script.h"

#include "kestrovale/engine/detach.h"
#include "kestrovale/prompter_screen/main_window/prompt_window.h"

#include <QPointer>

namespace kestrovale {

OpenScript openScriptFromLibrary()
{
    return [](QWidget *context, const Script &script) {
        detach(showPromptWindow(QPointer<QWidget>(context), script),
               QStringLiteral("a read from the library"));
    };
}

} // namespace kestrovale
