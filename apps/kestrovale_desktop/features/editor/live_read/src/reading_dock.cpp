#include "kestrovale/editor_live_read/reading_dock.h"

#include "kestrovale/editor_live_read/prompter_live_read_session.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/read/prompter_session.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The prompter's read behind the live session, held while the dock shows
/// it; null when nothing is live or the read is not the prompter's.
std::shared_ptr<PrompterSession> livePrompterRead(const LiveReadingSignal &signal)
{
    const auto *live = qobject_cast<const PrompterLiveReadSession *>(signal.session());
    PrompterSession *read = live ? live->read() : nullptr;
    return read ? read->weak_from_this().lock() : nullptr;
}

} // namespace

ReadingDock::ReadingDock(LiveReadingSignal &signal, QWidget *parent, ReadingDockServices services)
    : QWidget(parent), m_signal(&signal), m_readHere(std::move(services.readHere))
{
    // As tall as its parts, never taller: the document above takes the rest.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_notice = new CockpitVoiceNotice(signal, this, std::move(services.notice));
    column->addWidget(m_notice);
    connect(&signal, &Observable::changed, this, [this] { refresh(); });
    refresh();
}

ReadingDock::~ReadingDock() = default;

void ReadingDock::refresh()
{
    const bool live = m_signal && m_signal->isLive();
    const std::shared_ptr<PrompterSession> read = live ? livePrompterRead(*m_signal) : nullptr;
    if (m_bar && (!read || &m_bar->session() != read.get())) {
        delete m_bar;
        m_bar = nullptr;
    }
    if (read && !m_bar) {
        m_bar = new DockBar(read, *m_signal, this, m_readHere);
        layout()->addWidget(m_bar);
        // A child made under a shown parent stays hidden until shown.
        m_bar->show();
    }
    setVisible(live);
}

} // namespace kestrovale
