#pragma once

#include "kestrovale/editor_ai/editor_ai_ways.h"
#include "kestrovale/editor_model/editor_screen_model.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace kestrovale {

class AutoTitles;

/// The editor screen's title suggestion, without widgets: when the sparkle
/// beside an empty title shows, what its tap does, the landing of titles
/// written in the background, and when the title is shown thinking. A title
/// only ever lands in a title field that is still blank, so nothing the
/// user typed is overwritten. Tells `changed` whenever what the title area
/// shows may differ.
class EditorTitleSuggestion final : public QObject
{
    Q_OBJECT

public:
    /// No `ways`: AI is off. `autoTitles` may be null; when given, the
    /// screen registers its landing for the open script's id.
    EditorTitleSuggestion(EditorScreenModel &screen, std::shared_ptr<EditorAiWays> ways,
                          std::shared_ptr<AutoTitles> autoTitles, QObject *parent = nullptr);
    /// Unregisters the landing.
    ~EditorTitleSuggestion() override;

    /// AI given and offering titles, the title editable and blank, and the
    /// text worth a title.
    bool sparkleShown() const;
    /// A tap on the sparkle's request runs.
    bool suggesting() const { return m_suggesting; }
    /// The title is editable and blank, and a title is being written for it
    /// (asked for here or in the background).
    bool thinking() const;

    /// The sparkle's tap: a second tap while writing cancels; without a
    /// ready model the settings are wanted.
    QCoro::Task<void> suggest();
    /// Puts the title into a still-blank, editable title field; false, and
    /// nothing changed, otherwise.
    bool land(const QString &title);
    /// A tap on the thinking title: the user writes it instead.
    void takeOver();

Q_SIGNALS:
    void changed();
    /// The title field shows this title (already taken by the screen).
    void titleLanded(const QString &title);
    void titleFocusWanted();
    void settingsWanted();

private:
    bool titleBlank() const;
    void registerLanding();

    EditorScreenModel &m_screen;
    std::shared_ptr<EditorAiWays> m_ways;
    std::shared_ptr<AutoTitles> m_autoTitles;
    std::function<void()> m_unregister;
    QString m_registeredId;
    bool m_suggesting = false;
};

} // namespace kestrovale
