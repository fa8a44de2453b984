#pragma once

#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/voice_packs/desktop_pack_policy.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestrovale {

/// One language group of the voice section: its languages, the first being
/// the language of its downloads and updates, and that language's policy,
/// whose engines are the packs offered.
struct PackGroup {
    QStringList languages;
    DesktopPackPolicy policy;

    friend bool operator==(const PackGroup &, const PackGroup &) = default;
};

/// The groups in the order they are shown: Russian, the multilingual
/// languages a light pack does not cover, Catalan, Georgian, Basque, the
/// Central Asian three, then one group per light pack of `catalog`, so a
/// language with a light pack stands apart with its own choice.
QList<PackGroup> buildPackGroups(const QList<SpeechModelSpec> &catalog, bool lightHardware);

/// A speech language's own name ("Deutsch"); an unknown code upper-cased.
QString speechLanguageName(const QString &code);

/// A group's header: up to three languages are named in the title; more are
/// counted there and named on the smaller second line.
struct PackGroupHeader {
    QString title;
    std::optional<QString> names;

    friend bool operator==(const PackGroupHeader &, const PackGroupHeader &) = default;
};
PackGroupHeader packGroupHeader(const l10n::AppLocalizations &texts, const QStringList &languages);

/// The precise member of its family, listed after the others of its group.
bool isPrecisePack(const SpeechModelSpec &pack);

/// The group's engines as its cards show them: the policy's order, the
/// precise packs last.
QList<SpeechModelSpec> packGroupCards(const PackGroup &group);

/// The card marked as the usual choice: on light hardware the policy's first
/// light pack; otherwise the precise pack of the Central Asian languages,
/// whose fast pack does poorly; none elsewhere.
std::optional<SpeechModelSpec> recommendedPack(const PackGroup &group, bool lightHardware);

} // namespace kestrovale
