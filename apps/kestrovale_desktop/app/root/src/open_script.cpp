#include "kestrovale/root/open_script.h"

#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/l10n/localization_scope.h"

namespace kestrovale {

OpenScript openScriptFromLibrary()
{
    return [](QWidget *context, const Script &script) {
        // The prompter screen is not part of this build: say which text
        // was asked for, so the press is not lost without a word.
        showKestrovaleNotice(context, l10n::l10n(context).actionPrompter() + QStringLiteral(": ")
                                          + script.titleOrOpening());
    };
}

} // namespace kestrovale
