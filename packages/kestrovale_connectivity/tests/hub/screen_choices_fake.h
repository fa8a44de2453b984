#pragma once

// The show choices as the hub's screen tests set them, installed on the
// hub the way the shell installs the standing choices: a strip look and an
// overlay answer for every device, the full prompter whenever the strip is
// off, and the strip's language falling back to the screen's.

#include "kestrovale/connectivity/screen_choices.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace kestrovale::testing {

class ScreenChoicesFake
{
public:
    QSet<QString> strips;
    QSet<QString> fullOff;
    QHash<QString, StripLook> looks;
    QSet<QString> overlays;
    QHash<QString, QString> versions;
    /// An empty language is the untranslated text.
    QHash<QString, QString> stripVersions;
    QList<StripRect> displays;

    ScreenChoices hooks()
    {
        return ScreenChoices{
            .strip = [this](const QString &id) { return strips.contains(id); },
            .full = [this](const QString &id) { return !strips.contains(id) || !fullOff.contains(id); },
            .look = [this](const QString &id) -> std::optional<StripLook> { return looks.value(id); },
            .overlay = [this](const QString &id) -> std::optional<bool> { return overlays.contains(id); },
            .version = [this](const QString &id) { return languageIn(versions, id); },
            .stripVersion =
                [this](const QString &id) {
                    if (!stripVersions.contains(id))
                        return languageIn(versions, id);
                    return languageIn(stripVersions, id);
                },
            .ownDisplays = [this] { return listed(displays); },
        };
    }

private:
    static std::optional<QString> languageIn(const QHash<QString, QString> &chosen, const QString &id)
    {
        const QString language = chosen.value(id);
        return language.isEmpty() ? std::nullopt : std::optional(language);
    }
    static QCoro::Task<QList<StripRect>> listed(QList<StripRect> displays) { co_return displays; }
};

} // namespace kestrovale::testing
