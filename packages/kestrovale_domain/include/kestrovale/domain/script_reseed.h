#pragma once

#include "kestrovale/domain/paragraph_languages.h"
#include "kestrovale/domain/script.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace kestrovale {

/// Language work, in characters, from which a batch goes to a background job.
inline constexpr qsizetype languageWorkThreshold = 16384;

/// A background language job: it fills the memos of the thread it runs on
/// and returns their export.
using LanguagesJob = std::function<ParagraphVerdictExport()>;
/// Runs a job elsewhere and hands back a copy of its result, or none when it
/// failed.
using LanguagesOffThread
    = std::function<QCoro::Task<std::optional<ParagraphVerdictExport>>(QString jobName, LanguagesJob job)>;

/// Runs the job on a pool thread with empty memos of its own, which end with
/// the job; a job that throws gives none.
QCoro::Task<std::optional<ParagraphVerdictExport>> runLanguagesJobOnWorker(QString jobName, LanguagesJob job);

/// How background language work is run. The default runs every job on a
/// pool thread; tests hand in a runner of their own.
struct LanguageWorkSettings {
    /// The runner every background language job goes through.
    LanguagesOffThread languagesOffThread = runLanguagesJobOnWorker;
};

/// Readies the languages of a batch of scripts. When the paragraphs not yet
/// seen add up to `languageWorkThreshold` characters of work or more, they
/// are detected in one background job on copies, whose memos are imported
/// here; below it nothing is done now, and each script's languages are
/// worked out on this thread when first asked for. A failed job leaves the
/// memos as they were.
QCoro::Task<> warmScriptLanguages(QList<Script> scripts, LanguageWorkSettings settings = {});

/// The characters of language work that the script's own reading needs now.
/// Under `languageWorkThreshold` that work, word languages aside, has been
/// done by the call.
qsizetype languagesNewToRead(const Script &script);

/// The script itself when its language is pinned or already its dominant
/// one; otherwise a copy whose `languageCode` is the dominant language.
Script reseedFromDominant(const Script &script);

} // namespace kestrovale
