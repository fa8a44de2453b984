/*
 * Shows a read's voice content as a header over a scrolling body and rebuilds both when that
 * content changes. Two paths lead to a rebuild: a change of the session is first narrowed to a few
 * facts by readMoved, while a change of the pack manager or the settings goes straight to refresh.
 * refresh builds the content anew and stops if it equals what is on show. A tap on a row only
 * writes to the settings and the voice; the new look reaches the row through those same paths.
 */
#include "kestrovale/reading_voice/reading_voice_panel.h"

#include "role_text.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/section_label.h"
#include "kestrovale/design/controls/wrapping_text.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/read/read_voice.h"
#include "kestrovale/reading_voice/engine_row.h"
#include "kestrovale/settings_window/voice_preset_picker.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/voice_lock/veziz_avor_row.h"
#include "kestrovale/voice_packs/desktop_voice_engines.h"
#include "kestrovale/voice_settings/desktop_voice_settings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr int sideMargin = 22;

/// Takes a rebuilt part out of the panel now and deletes it later: it may
/// hold the row whose tap led to the rebuild.
void retire(QWidget *old)
{
    // On the first rebuild the scroll area has no widget yet, so takeWidget hands over null.
    if (!old)
        return;
    old->hide();
    // Without a parent the old part is no longer found by a search through the panel, though it
    // lives on until the event loop deletes it.
    old->setParent(nullptr);
    old->deleteLater();
}

QWidget *sectionLabel(const QString &text, QWidget *parent)
{
    auto *label = new SectionLabel(text, nullptr, parent);
    label->setObjectName(u"reading-voice-section"_s);
    label->setContentsMargins(2, 14, 0, 6);
    return label;
}

} // namespace

ReadingVoicePanel::ReadingVoicePanel(std::shared_ptr<PrompterSession> session,
                                     std::shared_ptr<DesktopVoiceSettings> settings,
                                     ReadingVoicePanelActions actions, QWidget *parent)
    : QWidget(parent), m_session(std::move(session)), m_settings(std::move(settings)),
      m_actions(std::move(actions))
{
    setObjectName(u"reading-voice-panel"_s);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_scroll = new QScrollArea(this);
    // The body follows the viewport's width, so long texts wrap instead of needing the horizontal
    // bar that is switched off below.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The card's panel colour shows through.
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_column->addWidget(m_scroll, 1);

    if (m_session) {
        // Pack progress is not among the facts that readMoved compares, so the manager's signal
        // below has to call refresh directly.
        m_connections.append(connect(m_session.get(), &PrompterSession::changed, this,
                                     [this] { readMoved(); }));
        if (SpeechModelManager *manager = m_session->voice().speechModels())
            m_connections.append(connect(manager, &SpeechModelManager::changes, this, [this] { refresh(); }));
    }
    if (m_settings)
        m_connections.append(connect(m_settings.get(), &Observable::changed, this, [this] { refresh(); }));
    // The facts are stored before the first signal, so that readMoved has something to compare
    // with. Without a session m_content stays at its defaults and rebuild still lays out the fixed
    // parts.
    if (m_session) {
        m_readFacts = readFacts();
        m_content = readingVoiceContentOf(l10n::l10n(this), *m_session, m_settings.get());
    }
    rebuild();
}

ReadingVoicePanel::~ReadingVoicePanel()
{
    // Cut here, while the members still exist. QObject would drop the connections only after the
    // members are gone, and releasing the session or the settings could raise a signal before
    // that.
    for (const QMetaObject::Connection &connection : m_connections)
        disconnect(connection);
}

// Gathers what the content takes from the read itself. A value that readingVoiceContentOf newly
// reads from the session belongs here too, or a move that changes only that value would not reach
// the panel. m_session is used unchecked: the constructor tests it before calling, and readMoved
// runs on the session's own signal.
ReadingVoicePanel::ReadFacts ReadingVoicePanel::readFacts() const
{
    const ReadVoice &voice = m_session->voice();
    ReadFacts facts{.language = readingVoiceLanguage(*m_session), .covered = voice.covered()};
    if (const DesktopVoiceEngines *engines = voice.engines()) {
        facts.vezizAvorStatus = engines->vezizAvorStatus(facts.language);
        if (const std::optional<SpeechModelSpec> paused = engines->vezizAvorPausedOn(facts.language))
            facts.pausedOn = paused->id;
        if (const std::optional<SpeechModelSpec> chosen = engines->modelFor(facts.language))
            facts.chosen = chosen->id;
    }
    return facts;
}

void ReadingVoicePanel::readMoved()
{
    ReadFacts facts = readFacts();
    // A move that leaves the language, the coverage, the voice lock status and the chosen pack
    // alone ends here, before any row or text is built.
    if (facts == m_readFacts)
        return;
    m_readFacts = std::move(facts);
    refresh();
}

void ReadingVoicePanel::refresh()
{
    if (!m_session)
        return;
    ReadingVoiceContent next = readingVoiceContentOf(l10n::l10n(this), *m_session, m_settings.get());
    // A rebuild replaces the header and every row, so it is kept for a real difference.
    if (next == m_content)
        return;
    m_content = std::move(next);
    rebuild();
}

void ReadingVoicePanel::rebuild()
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);

    retire(m_header);
    m_header = new QWidget(this);
    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(sideMargin, 20, 16, 8);
    header->setSpacing(12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    QLabel *title = roleText(
        texts.readingRirurOzariing(), 20, QFont::Bold, [](const DeskColors &c) { return c.text; }, m_header);
    title->setObjectName(u"reading-voice-title"_s);
    titles->addWidget(title);
    QLabel *language = roleText(
        m_content.languageName, 13, QFont::Normal, [](const DeskColors &c) { return c.text2; }, m_header);
    language->setObjectName(u"reading-voice-language"_s);
    titles->addWidget(language);
    header->addLayout(titles, 1);
    auto *close = new DeskIconButton(
        u"close"_s,
        [this] {
            if (m_actions.close)
                m_actions.close();
        },
        DeskIconButtonOptions{.tooltip = texts.promptClose()}, m_header);
    close->setObjectName(u"reading-voice-close"_s);
    header->addWidget(close, 0, Qt::AlignTop);
    // Index 0 puts the new header above the scroll area, which has been in the column since the
    // constructor.
    m_column->insertWidget(0, m_header);

    // Read before the bodies are swapped and put back at the end, so that a rebuild during a
    // download does not send the reader back to the top.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    // Made inside the panel, so that its parts find the window's engine, texts and palette.
    auto *body = new QWidget(this);
    body->setObjectName(u"reading-voice-body"_s);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(sideMargin, 0, sideMargin, 22);
    column->setSpacing(8);
    column->addWidget(sectionLabel(texts.voiceModelsHeader(), body));
    if (m_content.noEngine) {
        QLabel *none = roleText(
            texts.readingVoiceNoEngine(), 13, QFont::Normal, [](const DeskColors &c) { return c.text2; },
            body);
        none->setObjectName(u"reading-voice-no-engine"_s);
        column->addWidget(none);
    }
    // Each handler owns a copy of its pack id. A reference into m_content would dangle after the
    // next refresh, while a retired row can still be alive.
    for (const EngineRowContent &row : m_content.rows)
        column->addWidget(new EngineRow(
            row, [this, id = row.packId] { pick(id); }, body));

    // Voice lock's row looks up the engine's core itself and takes no room without one.
    DesktopVoiceEngines *engines = m_session ? m_session->voice().engines() : nullptr;
    // The status is asked of the engine at each call, but for the language on show now; the paused
    // pack's name stays as it was when the row was made. A change of either comes with a rebuild.
    const QString shownLanguage = m_content.language;
    auto *lock = new VezizAvorRow(
        {.status =
             [engines, shownLanguage] {
                 return engines ? engines->vezizAvorStatus(shownLanguage) : VoiceFocusStatus::off;
             },
         .pausedPackName = [paused = m_content.vezizAvorPausedOn] { return paused; },
         .offersDelete = false},
        body);
    // A row without a core is deleted at once, not retired, since nobody can have tapped it yet.
    // Left alone it would stay a child of the body outside its layout.
    if (lock->core()) {
        lock->setContentsMargins(0, 14, 0, 0);
        column->addWidget(lock);
    } else {
        delete lock;
    }

    // A panel with settings but no session has no preset, because its content was never filled in.
    if (m_settings && m_content.preset) {
        column->addWidget(sectionLabel(texts.voiceScenarioHeader(), body));
        column->addWidget(new VoicePresetPicker(*m_content.preset, *m_settings, body));
    }
    column->addSpacing(14);
    auto *all = new DeskButton(
        texts.readingVoiceAllSettings(),
        [this] {
            if (m_actions.openVoiceSettings)
                m_actions.openVoiceSettings();
        },
        DeskButtonOptions{.kind = DeskButtonKind::gray, .size = DeskButtonSize::md, .icon = u"gear"_s}, body);
    all->setObjectName(u"reading-voice-settings"_s);
    column->addWidget(all, 0, Qt::AlignLeft);
    column->addStretch(1);

    // The old body is taken out first, because setWidget would delete it on the spot, together
    // with a row whose tap may still be running.
    retire(m_scroll->takeWidget());
    m_scroll->setWidget(body);
    // The scroll area fills what it is given with the window's colour; the card's shows instead.
    body->setAutoFillBackground(false);
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

// packId can refer to the id held by the tapped row's handler. It stays valid even if storing the
// choice rebuilds the panel, because retire puts off the deletion.
void ReadingVoicePanel::pick(const QString &packId)
{
    if (!m_settings || !m_session)
        return;
    // Stored first: reselectEngine is given no id and so relies on the choice being in place
    // already.
    m_settings->setEngineFor(m_content.language, packId);
    m_session->voice().reselectEngine();
}

// The pointers hold only until the next rebuild, which retires the whole body.
QList<EngineRow *> ReadingVoicePanel::rows() const
{
    if (!m_scroll->widget())
        return {};
    return m_scroll->widget()->findChildren<EngineRow *>();
}

// Looks in the header first and then in the body; null means that neither has a part with this
// object name.
QWidget *ReadingVoicePanel::part(const QString &key) const
{
    if (m_header)
        if (auto *found = m_header->findChild<QWidget *>(key))
            return found;
    return m_scroll->widget() ? m_scroll->widget()->findChild<QWidget *>(key) : nullptr;
}

} // namespace kestrovale
