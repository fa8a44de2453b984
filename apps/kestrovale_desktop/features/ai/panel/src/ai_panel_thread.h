#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace kestrovale {

class AiPanelModel;

/// The middle of the open panel: a sync mark during the first load, the
/// connect screen while disconnected, the first-run line before the first
/// turn, else the turns in a scrolling list. A turn keeps its widget while
/// it draws the same.
class AiPanelThread : public QWidget
{
public:
    AiPanelThread(AiPanelModel &model, QWidget *parent);

    void refresh();
    QScrollArea *scrollArea() const { return m_scroll; }

private:
    struct Entry {
        QWidget *view = nullptr;
        QString fingerprint;
    };

    void refreshTurns();

    AiPanelModel &m_model;
    QWidget *m_loading;
    QWidget *m_connect;
    QWidget *m_firstRun;
    QScrollArea *m_scroll;
    QVBoxLayout *m_list;
    QHash<quint64, Entry> m_entries;
};

/// Takes a widget out of sight and out of every search by key, and deletes
/// it from the event loop: it may be the button whose tap is running now.
void aiDiscard(QWidget *widget);

} // namespace kestrovale
