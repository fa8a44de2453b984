#pragma once

#include "kestrovale/ai/ai_router.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace kestrovale {

class DesktopAi;
class DraftWriter;

/// One conversation of "Write with AI" per AI set-up, kept between
/// openings of the dialog. The set-up is held weakly: a writer whose set-up
/// is gone is dropped at the next look-up, and the writer reaches the
/// router without owning it (it runs only while an open dialog holds the
/// set-up).
struct KeptDraftWriter {
    std::shared_ptr<DraftWriter> writer;
    /// The interface language of the dialog now open over the writer; its
    /// fallback language.
    std::shared_ptr<QString> language;
};

/// The kept writer of `ai`, or a new one that is then kept.
KeptDraftWriter keptDraftWriterOf(const std::shared_ptr<DesktopAi> &ai);
/// Whether `ai` has a kept writer.
bool holdsKeptDraftWriter(const DesktopAi &ai);
/// Forgets and disposes the kept writer of `ai`.
void dropKeptDraftWriter(const DesktopAi &ai);

/// Where the kept writers' runners ask for consent: the open write dialog.
/// A dialog registers itself while open and withdraws only itself.
void registerWriteConsentPlace(QWidget *dialog);
void withdrawWriteConsentPlace(QWidget *dialog);
/// The consent question of the kept writers: the consent card on the
/// registered dialog; none with no dialog open, or when it closed meanwhile.
AiAsk writeConsentAsk();

} // namespace kestrovale
