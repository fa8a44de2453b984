#pragma once

#include "kestrovale/prompter/prompter_script.h"

#include <QStringList>

namespace kestrovale {

/// Where a read position lands after an edit of the text: the same run of
/// words (six down to one, ignoring case and outer punctuation) nearest to
/// the same relative place, else the nearest copy of a neighbouring word,
/// else that relative place.
int remapWordPosition(const PrompterScript &oldScript, const PrompterScript &newScript, int word);
/// The same over flat word lists.
int remapFlatPosition(int word, const QStringList &newWords, const QStringList &oldWords);

} // namespace kestrovale
