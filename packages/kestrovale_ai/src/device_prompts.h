#pragma once

#include <QString>

namespace kestrovale::device_prompts {

// Every sentence of the prompts of the local model, in one place: a change
// of wording is a change of the model's behaviour and of the goldens.

/// The translator's brief: from F into T.
QString translatorBrief(const QString &from, const QString &to);
QString contextBeforeHeading(const QString &to);
QString contextAfterOpening();
QString contextAfterClosing();
QString plainClosing(const QString &to);
QString strictClosing(const QString &from, const QString &to);

} // namespace kestrovale::device_prompts
