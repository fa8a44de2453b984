/*
 * Lists the ways to start a new text, in display order, and scales the row height; dictate and
 * write appear only when allowed, while the other three rows are unconditional.
 */
#include "kestrovale/library_model/new_text_choices.h"

#include <algorithm>

namespace kestrovale {

QList<NewTextRow> newTextRows(bool canDictate, bool canWrite)
{
    QList<NewTextRow> rows;
    rows.append({NewTextChoice::blank, u"new-text-blank", u"plus", false});
    if (canDictate)
        rows.append({NewTextChoice::dictate, u"new-text-dictate", u"mic", true});
    if (canWrite)
        rows.append({NewTextChoice::write, u"new-text-write", u"sparkle", true});
    rows.append({NewTextChoice::import, u"new-text-import", u"download", true});
    rows.append({NewTextChoice::link, u"new-text-link", u"link", false});
    return rows;
}

double newTextRowHeight(bool hasSecondLine, double scaledFourteen)
{
    const double base = hasSecondLine ? 56 : 48;
    // Text scaling can only enlarge a row: at 21 a two-line row grows from 56 to 84, at 10 it
    // stays 56.
    return base * std::max(1.0, scaledFourteen / 14.0);
}

} // namespace kestrovale
