#pragma once

#include "kestrovale/reading_voice/reading_voice_content.h"

#include <QList>
#include <QMetaObject>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace kestrovale {

class EngineRow;

/// What the panel's own buttons ask of the sheet around it.
struct ReadingVoicePanelActions {
    std::function<void()> close;
    /// "All voice settings": close the sheet and open the voice settings.
    std::function<void()> openVoiceSettings;
};

/// The content of the reading voice sheet for one read: the header with the
/// language's own name and a close button, the offline packs that can
/// follow the language as rows (or the no-engine text), voice lock's row,
/// the preset picker and "All voice settings". A tap on a row stores the
/// pack as the language's engine and has the read reselect its engine.
/// Without voice settings the rows cannot be tapped and the preset is
/// absent. Built again, keeping its scroll, whenever what it shows changed:
/// it hears the read, the voice settings and the read's speech packs.
class ReadingVoicePanel : public QWidget
{
public:
    ReadingVoicePanel(std::shared_ptr<PrompterSession> session,
                      std::shared_ptr<DesktopVoiceSettings> settings, ReadingVoicePanelActions actions,
                      QWidget *parent);
    ~ReadingVoicePanel() override;

    /// What it shows now.
    const ReadingVoiceContent &content() const { return m_content; }
    /// The pack rows, in order.
    QList<EngineRow *> rows() const;
    /// A keyed part ("reading-voice-close", "voice-preset-picker", ...), or null.
    QWidget *part(const QString &key) const;

    /// As tall as the card makes it, not as its wrapped texts: the rows scroll.
    bool hasHeightForWidth() const override { return false; }

private:
    /// What the sheet reads of the read itself. The read tells every word it
    /// moves on; the rows' states, which look at the packs on disk, are read
    /// again only when one of these changed.
    struct ReadFacts {
        QString language;
        bool covered = false;
        VoiceFocusStatus vezizAvorStatus = VoiceFocusStatus::off;
        std::optional<QString> pausedOn;
        std::optional<QString> chosen;
        friend bool operator==(const ReadFacts &, const ReadFacts &) = default;
    };
    ReadFacts readFacts() const;
    void readMoved();
    void refresh();
    void rebuild();
    void pick(const QString &packId);

    std::shared_ptr<PrompterSession> m_session;
    std::shared_ptr<DesktopVoiceSettings> m_settings;
    ReadingVoicePanelActions m_actions;
    ReadingVoiceContent m_content;
    ReadFacts m_readFacts;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_header = nullptr;
    QScrollArea *m_scroll = nullptr;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace kestrovale
