#pragma once

#include "kestrovale/core/enum_names.h"

#include <QList>
#include <QStringView>

namespace kestrovale {

/// The ways to start a new text.
enum class NewTextChoice { blank, dictate, write, import, link };
constexpr auto enumNamesOf(NewTextChoice)
{
    return enumNameList(u"NewTextChoice", {u"blank", u"dictate", u"write", u"import", u"link"});
}

/// One row of the new-text chooser; its texts come from the catalog.
struct NewTextRow {
    NewTextChoice choice = NewTextChoice::blank;
    QStringView key;
    QStringView icon;
    bool hasSecondLine = false;
    friend bool operator==(const NewTextRow &, const NewTextRow &) = default;
};

/// The rows in order: blank, dictate (`canDictate`), write with AI
/// (`canWrite`), import from a file, link a file.
QList<NewTextRow> newTextRows(bool canDictate, bool canWrite);

/// A row's height: 48, or 56 with a second line, times the interface's text
/// scale at 14 px when that is above 1.
double newTextRowHeight(bool hasSecondLine, double scaledFourteen);

} // namespace kestrovale
