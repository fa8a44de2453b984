/*
 * Shows the speech packs in groups by language, with a banner for waiting updates above them. The
 * banner and the cards listen to the manager's change signal and rebuild their contents from its
 * current state, so a button never edits the widgets around it: it asks the manager or the section
 * for work and the next signal brings the new look. Upgrades go through the section, which
 * supplies the questions an upgrade may have to put. Without a manager in the engine's services
 * the section stays empty.
 */
#include "kestrovale/settings_window/voice_packs_section.h"

#include "kestrovale/core/support_folders.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_pill.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/l10n/platform_strings.h"
#include "kestrovale/settings/pack_naming.h"
#include "kestrovale/settings_window/pack_card_state.h"
#include "kestrovale/settings_window/pack_groups.h"
#include "kestrovale/settings_window/pack_space_ask.h"
#include "kestrovale/settings_window/pack_update_asks.h"
#include "kestrovale/settings_window/pack_update_flow.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/voice_trouble/voice_trouble.h"

#include "themed.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace kestrovale {
namespace {

using namespace Qt::StringLiterals;

constexpr QRgb amber = 0xFFFF9F0A;

/// The 4-pixel bar of a running transfer; no fraction yet runs a sweep.
class PackProgressBar : public QWidget
{
public:
    // The fraction is fixed for the life of the bar; the card makes a new bar on each rebuild to
    // show progress. The timer exists only for the sweep and, as a child of the bar, ends with it.
    PackProgressBar(double fraction, QWidget *parent) : QWidget(parent), m_fraction(fraction)
    {
        setObjectName(u"voice-pack-progress"_s);
        setFixedHeight(4);
        if (m_fraction <= 0) {
            auto *sweep = new QTimer(this);
            connect(sweep, &QTimer::timeout, this, [this] {
                // Each tick of 16 ms adds 0.02, so one sweep takes about 50 ticks, or 0.8 seconds.
                // The remainder keeps the phase below 1.
                m_phase = std::fmod(m_phase + 0.02, 1.0);
                update();
            });
            sweep->start(16);
        }
    }

    double fraction() const { return m_fraction; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(colors.fill2));
        painter.drawRoundedRect(rect(), 2, 2);
        painter.setBrush(QColor::fromRgba(colors.accent));
        if (m_fraction > 0) {
            // A fraction above 1 is drawn as a full bar and does not run past the widget.
            painter.drawRoundedRect(QRectF(0, 0, width() * std::min(m_fraction, 1.0), height()), 2, 2);
        } else {
            // The moving piece is 30% of the width and starts and ends out of sight, so the jump
            // back is not seen. At a width of 100 it is 30 wide: phase 0 puts it at -30, phase 0.5
            // at 35, and near phase 1 it leaves at 100.
            const double span = width() * 0.3;
            painter.drawRoundedRect(QRectF((width() + span) * m_phase - span, 0, span, height()), 2, 2);
        }
    }

private:
    double m_fraction;
    double m_phase = 0;
};

// Rounds to whole percent, so 0.456 reads "46%". The font is taken from the finished label, which
// keeps its size and weight, and only the family changes: digits of equal width keep the text from
// jittering as the number grows.
QLabel *percentLabel(double fraction, QWidget *parent)
{
    QLabel *label = themedText(
        QString::number(std::lround(fraction * 100)) + u'%', 12, QFont::Medium,
        [](const DeskColors &c) { return c.text2; }, parent);
    QFont mono = label->font();
    mono.setFamilies({u"monospace"_s});
    // The hint lets Qt choose another fixed-width font where no family of that name is found.
    mono.setStyleHint(QFont::Monospace);
    label->setFont(mono);
    label->setWordWrap(false);
    label->setObjectName(u"voice-pack-percent"_s);
    return label;
}

/// One pack's card: its name, descriptor and size, and the actions its
/// state allows; rebuilt from the manager on every change.
class PackCard : public QWidget
{
public:
    PackCard(VoicePacksSection *section, std::shared_ptr<SpeechModelManager> manager, SpeechModelSpec pack,
             QString language, bool recommended, QWidget *parent)
        : QWidget(parent), m_section(section), m_manager(std::move(manager)), m_pack(std::move(pack)),
          m_language(std::move(language)), m_recommended(recommended)
    {
        setObjectName(u"voice-pack-"_s + m_pack.id);
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(12, 10, 12, 10);
        m_layout->setSpacing(6);
        // The card is the receiver of the connection, so Qt drops it when the card is destroyed.
        connect(m_manager.get(), &SpeechModelManager::changes, this, &PackCard::rebuild);
        // The signal only tells of later changes, so the first contents are built here. The layout
        // must already exist, because rebuild() adds the body to it.
        rebuild();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(colors.hairline), 1));
        painter.setBrush(QColor::fromRgba(colors.panel));
        // Moved in by half a pixel so that the 1-pixel outline falls on whole pixels and is not
        // clipped at the edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

private:
    // Replaces the whole body instead of adjusting single widgets. Everything a state shows is a
    // child of m_body, so retiring that one widget removes it all, while the outer layout and the
    // painted frame stay.
    void rebuild()
    {
        if (m_body)
            retire(m_body);
        m_body = new QWidget(this);
        m_layout->addWidget(m_body);
        const l10n::AppLocalizations &texts = l10n::l10n(this);
        // The state carries one action, which picks the buttons, and an optional progress and
        // failure, which add a bar and a message below the row independently of that action.
        const PackCardState state = packCardStateOf(m_manager->isBundled(m_pack), m_manager->stateOf(m_pack));

        auto *column = new QVBoxLayout(m_body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        column->addLayout(row);

        auto *tile = new QWidget(m_body);
        tile->setFixedSize(30, 30);
        auto *tileLayout = new QHBoxLayout(tile);
        tileLayout->setContentsMargins(0, 0, 0, 0);
        tileLayout->addWidget(new ThemedIcon(
                                  u"waveform"_s, 16, [](const DeskColors &c) { return c.accent; }, tile),
                              0, Qt::AlignCenter);
        tile->setAutoFillBackground(false);
        row->addWidget(tile, 0, Qt::AlignVCenter);

        auto *middle = new QVBoxLayout;
        middle->setSpacing(2);
        auto *nameLine = new QHBoxLayout;
        nameLine->setSpacing(6);
        QLabel *name = themedText(
            packOptionName(texts, m_pack, m_manager->catalog()), 13.5, QFont::DemiBold,
            [](const DeskColors &c) { return c.text; }, m_body);
        name->setObjectName(u"voice-pack-name"_s);
        nameLine->addWidget(name);
        if (m_recommended) {
            auto *usual = new DeskPill(texts.engineRecommended(), PillTone::gray, {.small = true}, m_body);
            usual->setObjectName(u"voice-pack-usual"_s);
            nameLine->addWidget(usual, 0, Qt::AlignVCenter);
        }
        // Takes up the spare width, so the name and the pill stay together on the left.
        nameLine->addStretch(1);
        middle->addLayout(nameLine);
        middle->addWidget(themedText(
            packDescriptor(texts, m_pack) + u" · "_s + texts.modelSizeMb(m_manager->displaySizeMb(m_pack)),
            12, QFont::Normal, [](const DeskColors &c) { return c.text2; }, m_body));
        // The middle column is the one that stretches, which pushes the actions to the right edge
        // of the card.
        row->addLayout(middle, 1);

        auto *actions = new QHBoxLayout;
        actions->setSpacing(6);
        addActions(actions, state, texts);
        row->addLayout(actions);

        // A progress of 0 is still present and gives the sweeping bar; only an absent one leaves
        // the bar out.
        if (state.progress) {
            auto *bar = new PackProgressBar(*state.progress, m_body);
            column->addWidget(bar);
        }
        if (state.failure) {
            QLabel *failure = themedText(
                deskPackFailure(texts, *state.failure), 12, QFont::Normal,
                [](const DeskColors &c) { return c.ink(amber); }, m_body);
            failure->setObjectName(u"voice-pack-failure"_s);
            column->addWidget(failure);
        }
    }

    // Adds a small button to the row. It is a child of m_body and goes away with it on the next
    // rebuild, so callers should not keep the pointer. The key becomes the object name, by which
    // the button can be found.
    DeskButton *button(QHBoxLayout *into, const QString &key, const QString &label, DeskButtonKind kind,
                       std::optional<QString> icon, std::function<void()> onPressed)
    {
        auto *control = new DeskButton(label, std::move(onPressed),
                                       {.kind = kind, .size = DeskButtonSize::sm, .icon = std::move(icon)},
                                       m_body);
        control->setObjectName(key);
        into->addWidget(control, 0, Qt::AlignVCenter);
        return control;
    }

    void pill(QHBoxLayout *into, const QString &label)
    {
        auto *shown = new DeskPill(label, PillTone::green, {.icon = u"checkCircle"_s, .small = true}, m_body);
        shown->setObjectName(u"voice-pack-status"_s);
        into->addWidget(shown, 0, Qt::AlignVCenter);
    }

    // Fills the row with what the action allows. The callbacks copy the manager, pack and language
    // and do not capture the card, so they hold what they need even if the press leads to the
    // card's body being replaced. Downloads and removals are coroutines handed to detach, so the
    // press does not wait for them to finish.
    void addActions(QHBoxLayout *into, const PackCardState &state, const l10n::AppLocalizations &texts)
    {
        const auto manager = m_manager;
        const SpeechModelSpec pack = m_pack;
        const QString language = m_language;
        const QPointer<VoicePacksSection> section = m_section;
        const auto pause = [manager, pack] { manager->pause(pack); };
        const auto remove = [manager, pack] { detach(manager->remove(pack), u"removing a speech pack"_s); };
        const auto download = [manager, pack, language] {
            detach(manager->download(pack, language), u"downloading a speech pack"_s);
        };
        // An upgrade needs the section for its questions. The guarded pointer turns null when the
        // section is destroyed, and the press then does nothing.
        const auto upgrade = [section, pack, language] {
            if (section)
                section->startUpgrade(pack, language);
        };
        switch (state.action) {
        case PackCardAction::bundled:
            pill(into, texts.voiceModelBundled());
            break;
        case PackCardAction::updateRunning:
        case PackCardAction::downloading:
            // Without a progress value the label reads "0%".
            into->addWidget(percentLabel(state.progress.value_or(0), m_body), 0, Qt::AlignVCenter);
            button(into, u"voice-pack-pause"_s, texts.voicePackPause(), DeskButtonKind::gray, {}, pause);
            break;
        // A pack whose update failed still counts as installed, so it keeps the pill and can be
        // removed. Retry runs the upgrade again, with its questions, and not the plain download.
        case PackCardAction::updateFailed:
            pill(into, texts.voiceModelInstalled());
            button(into, u"voice-pack-retry"_s, texts.voiceModelRetry(), DeskButtonKind::tinted, u"sync"_s,
                   upgrade);
            button(into, u"voice-pack-remove"_s, texts.voicePackRemove(), DeskButtonKind::ghost, {}, remove);
            break;
        case PackCardAction::outdated:
            // The button's text carries the size, so the user sees the cost of the update before
            // starting it.
            button(into, u"voice-pack-update"_s, texts.voiceUpdateAction(m_manager->displaySizeMb(m_pack)),
                   DeskButtonKind::tinted, u"download"_s, upgrade);
            button(into, u"voice-pack-remove"_s, texts.voicePackRemove(), DeskButtonKind::ghost, {}, remove);
            break;
        case PackCardAction::installed:
            pill(into, texts.voiceModelInstalled());
            button(into, u"voice-pack-remove"_s, texts.voicePackRemove(), DeskButtonKind::ghost, {}, remove);
            break;
        // Nothing is installed here, so the only offer is another try.
        case PackCardAction::failed:
            button(into, u"voice-pack-retry"_s, texts.voiceModelRetry(), DeskButtonKind::tinted, u"sync"_s,
                   [manager, pack, download] {
                       // The recorded failure is cleared before the new download begins, so the
                       // old message does not belong to the new try.
                       manager->clearFailure(pack);
                       download();
                   });
            break;
        // Resuming and downloading afresh run the same callback under the same object name; only
        // the label tells them apart.
        case PackCardAction::resume:
            button(into, u"voice-pack-download"_s, texts.voiceModelResume(), DeskButtonKind::tinted,
                   u"download"_s, download);
            break;
        case PackCardAction::prepare:
            button(into, u"voice-pack-download"_s, texts.voiceModelDownload(), DeskButtonKind::tinted,
                   u"download"_s, download);
            break;
        }
    }

    // Not owned, and null once the section is gone; a plain pointer would dangle in that case.
    QPointer<VoicePacksSection> m_section;
    std::shared_ptr<SpeechModelManager> m_manager;
    SpeechModelSpec m_pack;
    // The first language of the card's group, passed along with downloads and upgrades.
    QString m_language;
    bool m_recommended;
    QVBoxLayout *m_layout = nullptr;
    // The current contents, replaced on each rebuild; null only until the first one.
    QWidget *m_body = nullptr;
};

/// The count of waiting updates and, when several are ready and nothing
/// transfers, "Update all"; no space while nothing waits.
class UpdatesBanner : public QWidget
{
public:
    // Follows the same pattern as a card: listen to the manager, then build once for the present
    // state.
    UpdatesBanner(VoicePacksSection *section, std::shared_ptr<SpeechModelManager> manager, QWidget *parent)
        : QWidget(parent), m_section(section), m_manager(std::move(manager))
    {
        setObjectName(u"voice-updates-banner"_s);
        m_layout = new QHBoxLayout(this);
        m_layout->setContentsMargins(12, 8, 10, 8);
        connect(m_manager.get(), &SpeechModelManager::changes, this, &UpdatesBanner::rebuild);
        rebuild();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DeskColors &colors = desk(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(colors.accent), 1));
        painter.setBrush(QColor::fromRgba(colors.accentSoft()));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

private:
    void rebuild()
    {
        if (m_body)
            retire(m_body);
        // Must be cleared before the early return below. Otherwise the next change would retire a
        // widget that has already been handed over for deletion.
        m_body = nullptr;
        const QList<SpeechModelSpec> pending = outdatedPackSpecs(*m_manager);
        // A hidden widget takes no room in the section's layout, so the groups move up when no
        // update waits.
        setVisible(!pending.isEmpty());
        if (pending.isEmpty())
            return;
        const l10n::AppLocalizations &texts = l10n::l10n(this);
        m_body = new QWidget(this);
        m_layout->addWidget(m_body);
        auto *row = new QHBoxLayout(m_body);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(new ThemedIcon(
                           u"sync"_s, 15, [](const DeskColors &c) { return c.accent; }, m_body),
                       0, Qt::AlignVCenter);
        QLabel *count = themedText(
            texts.voiceUpdatesAvailable(pending.size()), 13, QFont::Medium,
            [](const DeskColors &c) { return c.text; }, m_body);
        count->setObjectName(u"voice-updates-count"_s);
        // The count stretches, which keeps the button at the right edge.
        row->addWidget(count, 1, Qt::AlignVCenter);
        // Asked again on each rebuild, so the button comes and goes with the manager's state.
        if (offersUpdateAll(*m_manager)) {
            const QPointer<VoicePacksSection> section = m_section;
            auto *all = new DeskButton(
                texts.voiceUpdateAll(),
                [section] {
                    if (section)
                        section->updateAll();
                },
                {.kind = DeskButtonKind::tinted, .size = DeskButtonSize::sm, .icon = u"download"_s}, m_body);
            all->setObjectName(u"voice-update-all"_s);
            row->addWidget(all, 0, Qt::AlignVCenter);
        }
    }

    QPointer<VoicePacksSection> m_section;
    std::shared_ptr<SpeechModelManager> m_manager;
    QHBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
};

// Builds one group: title, optional list of language names, then its cards. This frame is built
// once and does not follow the manager; the cards inside refresh themselves. The group must have
// at least one language, since the first one names the widget and goes to each card.
QWidget *groupView(VoicePacksSection *section, const std::shared_ptr<SpeechModelManager> &manager,
                   const PackGroup &group, bool lightHardware, QWidget *parent)
{
    const l10n::AppLocalizations &texts = l10n::l10n(parent);
    auto *view = new QWidget(parent);
    view->setObjectName(u"voice-pack-group-"_s + group.languages.first());
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const PackGroupHeader header = packGroupHeader(texts, group.languages);
    QLabel *title = themedText(
        header.title, 13, QFont::DemiBold, [](const DeskColors &c) { return c.text; }, view);
    title->setObjectName(u"voice-pack-group-title"_s);
    column->addWidget(title);
    if (header.names) {
        QLabel *names = themedText(
            *header.names, 11.5, QFont::Normal, [](const DeskColors &c) { return c.text2; }, view);
        names->setObjectName(u"voice-pack-group-names"_s);
        column->addWidget(names);
    }
    // May be empty, and then no card in the group is marked as recommended. The match is by pack
    // id.
    const std::optional<SpeechModelSpec> usual = recommendedPack(group, lightHardware);
    const QList<SpeechModelSpec> cards = packGroupCards(group);
    for (const SpeechModelSpec &pack : cards) {
        column->addWidget(new PackCard(section, manager, pack, group.languages.first(),
                                       usual && usual->id == pack.id, view));
    }
    if (cards.size() == 1) {
        // With one pack there is nothing to choose: say what it gives.
        QLabel *footer = themedText(
            l10n::PlatformStrings(texts).platformEngineFooterSolePack(), 11.5, QFont::Normal,
            [](const DeskColors &c) { return c.text3; }, view);
        footer->setObjectName(u"voice-pack-group-footer"_s);
        column->addWidget(footer);
    }
    return view;
}

} // namespace

// The values for the running machine. The disk reader is passed on uncalled, so free space is read
// when an upgrade needs it and not when the section is built.
VoicePacksSectionSettings VoicePacksSectionSettings::system()
{
    return {.supportFolder = applicationSupportFolder(),
            .freeBytes = desktopFreeDiskBytes,
            .processorCount = SpeechModelCatalog::deviceProcessors()};
}

// Uses the machine's own settings; the other constructor lets a caller supply different ones.
VoicePacksSection::VoicePacksSection(AppEngine &engine, QWidget *parent)
    : VoicePacksSection(engine, VoicePacksSectionSettings::system(), parent)
{
}

VoicePacksSection::VoicePacksSection(AppEngine &engine, VoicePacksSectionSettings settings, QWidget *parent)
    : QWidget(parent), m_engine(engine), m_settings(std::move(settings)),
      m_manager(engine.services().find<SpeechModelManager>()), m_asks(PackUpdateAsks::in(engine.services()))
{
    setObjectName(u"voice-packs"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    // The layout is already set, so the section is a valid empty widget. startUpgrade() and
    // updateAll() make the same check.
    if (!m_manager)
        return;
    column->addWidget(new UpdatesBanner(this, m_manager, this));
    // One verdict on the hardware serves both the grouping and the choice of the recommended pack,
    // so the two cannot disagree. A processor count in the settings takes precedence over the
    // device's own.
    const bool light = SpeechModelCatalog::lightHardware(
        m_settings.processorCount.value_or(SpeechModelCatalog::deviceProcessors()));
    for (const PackGroup &group : buildPackGroups(SpeechModelCatalog::builtInRecognisers(), light))
        column->addWidget(groupView(this, m_manager, group, light, this));
}

// Bundles the two questions an upgrade may ask. The upgrade can outlast the window, so the
// callbacks hold shared or guarded pointers and never a bare this. The manager is dereferenced
// without a check, so callers must have made sure it exists, as both do. Captures live in the
// closure and not in the coroutine, so the returned object has to stay alive while an answer is
// awaited.
PackUpdateQuestions VoicePacksSection::questions()
{
    const std::shared_ptr<SpeechModelManager> manager = m_manager;
    const std::optional<QString> folder = m_settings.supportFolder;
    const FreeDiskBytes freeBytes = m_settings.freeBytes;
    const QPointer<AppEngine> engine = &m_engine;
    const QPointer<VoicePacksSection> screen = this;
    return PackUpdateQuestions{
        .shouldDeleteFirst = [manager, folder, freeBytes, engine](SpeechModelSpec pack) -> QCoro::Task<bool> {
            // Without a support folder, or once the engine is gone, nothing can be judged and the
            // answer is no.
            if (!folder || !engine)
                co_return false;
            const auto judging = desktopShouldDeleteFirst(std::move(pack), *manager, *folder, engine->scope(),
                                                          freeBytes);
            co_return co_await judging;
        },
        .askSpace = [screen](QString title, qint64 sizeMb) -> QCoro::Task<std::optional<bool>> {
            // No dialog is opened for a section that is gone or out of view. The empty result
            // means that nobody was asked, which differs from a "no", the value false.
            if (!screen || !screen->isVisible())
                co_return std::nullopt;
            const auto asking = showPackUpdateSpaceAsk(screen, sizeMb, std::move(title));
            co_return co_await asking;
        }};
}

void VoicePacksSection::startUpgrade(const SpeechModelSpec &pack, const QString &language)
{
    if (!m_manager)
        return;
    // The title is made now, while the section and its texts exist, and travels with the upgrade
    // as a plain string.
    const QString title = packOptionName(l10n::l10n(this), pack, m_manager->catalog());
    detach(startPackUpgrade(m_manager, m_asks, questions(), pack, language, title),
           u"updating a speech pack"_s);
}

// The packs are collected at the moment of the tap and not taken from what the banner last drew,
// so the manager's present state decides. One common title stands for the whole batch instead of a
// pack's name.
void VoicePacksSection::updateAll()
{
    if (!m_manager)
        return;
    detach(updateAllPacks(m_manager, m_asks, questions(), readyPackUpdates(*m_manager),
                          l10n::l10n(this).voiceUpdateAll()),
           u"updating the speech packs"_s);
}

} // namespace kestrovale
