/*
 * Builds the AI settings from the current state of the AI and discards them whole whenever that
 * state changes. The constructor connects the change notifications of the AI, its consents and the
 * automatic titles to rebuild(), which replaces the body and lets buildOn() fill the new one. The
 * controls write straight to those objects and never update the section themselves; the
 * notification that follows brings the new look. That means a rebuild can run while the control
 * that caused it is still handling its tap.
 */
#include "kestrovale/desktop_ai_view/desk_ai_cloud_section.h"

#include "desk_ai_ink.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_menu.h"
#include "kestrovale/desk/components/desk_toggle.h"
#include "kestrovale/desktop_ai/auto_titles.h"
#include "kestrovale/desktop_ai/desk_ai_model_line.h"
#include "kestrovale/desktop_ai/desktop_ai.h"
#include "kestrovale/desktop_ai_view/desk_ai_model_row.h"
#include "kestrovale/desktop_ai_view/desk_ai_switch_row.h"
#include "kestrovale/desktop_ai_view/desk_ai_texts.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/service_locator.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <array>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// How far the model's and the titles' rows stand in under the action rows.
constexpr int rowIndent = 14;

QWidget *sectionHeading(const QString &text, QWidget *parent)
{
    auto *label = new DeskAiInkText(text, 20, QFont::DemiBold, deskAiPrimaryInk, parent);
    label->setObjectName(u"desk-ai-heading"_s);
    label->setContentsMargins(0, 0, 0, 10);
    return label;
}

QWidget *groupLabel(const QString &text, QWidget *parent)
{
    auto *label = new DeskAiInkText(text, 12, QFont::DemiBold, deskAiSecondaryInk, parent);
    label->setContentsMargins(0, 14, 0, 4);
    return label;
}

// Moves the row into a holder that carries the indent.
QWidget *indented(QWidget *row, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *line = new QHBoxLayout(holder);
    line->setContentsMargins(rowIndent, 0, 0, 0);
    line->setSpacing(0);
    row->setParent(holder);
    line->addWidget(row);
    // The holder follows a row that has hidden itself, so that it takes no place in the column.
    // This is read once; a later change shows with the next rebuild.
    holder->setVisible(!row->isHidden());
    return holder;
}

} // namespace

// Both lookups happen once, here; either may find nothing, which the other constructor allows for.
DeskAiCloudSection::DeskAiCloudSection(const ServiceLocator &services, QWidget *parent)
    : DeskAiCloudSection(DesktopAi::current(services), services.find<AutoTitles>(), parent)
{
}

DeskAiCloudSection::DeskAiCloudSection(std::shared_ptr<DesktopAi> ai, std::shared_ptr<AutoTitles> titles,
                                       QWidget *parent)
    : QWidget(parent), m_ai(std::move(ai)), m_titles(std::move(titles))
{
    setObjectName(u"desk-ai-section"_s);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Returning before any connection is made means rebuild() never runs without an AI, which is
    // why the methods below use m_ai unchecked.
    if (!m_ai) {
        hide();
        return;
    }
    // The AI notifies for its choices and its model; the consents for themselves.
    connect(m_ai.get(), &Observable::changed, this, &DeskAiCloudSection::rebuild);
    connect(&m_ai->router().consent(), &Observable::changed, this, &DeskAiCloudSection::rebuild);
    // Translations and text tools may share one consent object; connecting it twice would rebuild
    // the section twice for each change.
    if (&m_ai->router().textConsent() != &m_ai->router().consent())
        connect(&m_ai->router().textConsent(), &Observable::changed, this, &DeskAiCloudSection::rebuild);
    if (m_ai->chatConsent())
        connect(m_ai->chatConsent().get(), &Observable::changed, this, &DeskAiCloudSection::rebuild);
    if (m_titles)
        connect(m_titles.get(), &Observable::changed, this, &DeskAiCloudSection::rebuild);
    // Needs the localization scope to be reachable through the parent already; without one the
    // section stays empty until the next change.
    rebuild();
}

DeskMenu *DeskAiCloudSection::openMenu() const
{
    // The guarded pointer turns null by itself once the menu is destroyed.
    return m_menu.data();
}

void DeskAiCloudSection::rebuild()
{
    // Taken out of the window by a rebuild around it, the section still
    // hears the change that led there; it only waits to be deleted.
    if (!l10n::LocalizationScope::of(this))
        return;
    if (m_body) {
        // The old body may hold the control whose tap led here.
        m_body->hide();
        // Detached, the old body is no longer found from the section under the object names that
        // the new body uses again. Its deletion waits for the event loop, so a control in the
        // middle of its handler can still return.
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildOn(column, m_body);
    m_column->addWidget(m_body);
}

void DeskAiCloudSection::buildOn(QVBoxLayout *column, QWidget *body)
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    DesktopAi &ai = *m_ai;
    // The handlers below hold the AI itself and not the section, so it stays alive for as long as
    // a control that may call it.
    const std::shared_ptr<DesktopAi> kept = m_ai;

    column->addWidget(sectionHeading(texts.aiTitle(), body));
    const bool off = ai.choices().off();
    // The switch hands on the opposite of the value it was built with: while AI is on, a tap gives
    // true, setOff(true) notifies, and the rebuild ends after the note and a divider.
    auto *offRow = new DeskAiSwitchRow(
        texts.aiOff(), off, [kept](bool next) { kept->choices().setOff(next); }, true, body);
    offRow->setObjectName(u"desk-ai-off-row"_s);
    offRow->toggle()->setObjectName(u"desk-ai-off"_s);
    column->addWidget(offRow);
    auto *offNote = new DeskAiInkText(texts.aiOffNote(), 12, QFont::Normal, deskAiSecondaryInk, body);
    offNote->setObjectName(u"desk-ai-off-note"_s);
    offNote->setContentsMargins(0, 0, 0, 10);
    column->addWidget(offNote);
    // Switched off, the section shows neither the model's row nor the consent and privacy lines.
    if (off) {
        column->addWidget(new DeskAiDivider(body));
        return;
    }

    column->addWidget(groupLabel(texts.aiWhereRuns(), body));
    static constexpr std::array actions{AiAction::translate, AiAction::fix, AiAction::rewrite,
                                        AiAction::write};
    for (const AiAction action : actions) {
        // A choice makes sense only between two places: an action with just the cloud door gets no
        // row, as it has nothing to choose.
        const QList<AiDoor> doors = ai.doorsFor(action);
        if (!doors.contains(AiDoor::device) || !doors.contains(AiDoor::cloud))
            continue;
        auto *row = new QWidget(body);
        row->setObjectName(u"desk-ai-where-"_s + enumName(action));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 6, 0, 6);
        line->setSpacing(10);
        line->addWidget(new DeskAiInkText(deskAiActionLabel(texts, action), 13, QFont::Normal,
                                          deskAiPrimaryInk, row),
                        1, Qt::AlignVCenter);
        auto *choice = new DeskButton(deskAiWhereLabel(texts, ai.choices().whereFor(action)), {},
                                      {.kind = DeskButtonKind::bordered, .size = DeskButtonSize::sm}, row);
        choice->setObjectName(u"desk-ai-where-"_s + enumName(action) + u"-choice"_s);
        // Set after construction because the handler needs the button itself, as the place where
        // the menu opens.
        choice->setOnPressed([this, action, choice] { openWhereMenu(action, choice); });
        line->addWidget(choice, 0, Qt::AlignVCenter);
        column->addWidget(row);
    }

    // Downloading and removing are tasks that outlast the press, so they are detached, with a text
    // saying what was under way; pausing is a plain call.
    const DeskAiModelActions modelActions{
        .download = [kept] { detach(kept->model().download(), u"downloading the on-device model"_s); },
        .pause = [kept] { kept->model().cancel(); },
        .remove = [kept] { detach(kept->model().remove(), u"removing the on-device model"_s); },
    };
    // The row shows the model's state as of this moment; progress reaches the screen through the
    // rebuilds that the AI's notifications cause.
    column->addWidget(indented(new DeskAiModelRow(DeskAiModelLine::of(ai.model()), modelActions, body),
                               body));
    // Two separate conditions: titles that are not offered get no row, while titles that are
    // offered but not ready show a dimmed switch that does nothing.
    if (m_titles && ai.titlesOffered()) {
        const std::shared_ptr<AutoTitles> titles = m_titles;
        auto *titlesRow = new DeskAiSwitchRow(
            texts.autoTitleAutomatic(), titles->enabled(), [titles](bool next) { titles->setEnabled(next); },
            ai.titlesReady(), body);
        titlesRow->setObjectName(u"desk-auto-title-row"_s);
        titlesRow->toggle()->setObjectName(u"desk-auto-title-switch"_s);
        column->addWidget(indented(titlesRow, body));
    }

    column->addWidget(groupLabel(texts.aiCloudConsent(), body));
    AiRouter &router = ai.router();
    // One consent is enough: with translations not allowed but text tools allowed, the line reads
    // as allowed and the revoke button appears. The chat consent may be absent.
    const bool allowed = router.consent().allowed() || router.textConsent().allowed()
        || (ai.chatConsent() && ai.chatConsent()->anyAllowed());
    auto *consentRow = new QWidget(body);
    auto *consentLine = new QHBoxLayout(consentRow);
    consentLine->setContentsMargins(0, 6, 0, 6);
    consentLine->setSpacing(10);
    auto *state = new DeskAiInkText(allowed ? texts.aiCloudAllowed() : texts.aiCloudAsksFirst(), 13,
                                    QFont::Normal, deskAiPrimaryInk, consentRow);
    state->setObjectName(u"desk-ai-consent-state"_s);
    consentLine->addWidget(state, 1, Qt::AlignVCenter);
    if (allowed) {
        auto *revoke = new DeskButton(
            texts.aiCloudRevoke(), [kept] { kept->revokeConsents(); },
            {.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm}, consentRow);
        revoke->setObjectName(u"desk-ai-revoke"_s);
        consentLine->addWidget(revoke, 0, Qt::AlignVCenter);
    }
    column->addWidget(consentRow);

    auto *privacyLine = new QHBoxLayout;
    privacyLine->setContentsMargins(0, 4, 0, 10);
    auto *privacy = new DeskButton(
        texts.aboutPrivacy(), [this] { openDeskAiPrivacy(this); },
        {.kind = DeskButtonKind::ghost, .size = DeskButtonSize::sm}, body);
    privacy->setObjectName(u"desk-ai-privacy"_s);
    privacyLine->addWidget(privacy);
    // The stretch takes up the rest of the line, so the button keeps its own width at the start.
    privacyLine->addStretch(1);
    column->addLayout(privacyLine);
    column->addWidget(new DeskAiDivider(body));
}

void DeskAiCloudSection::openWhereMenu(AiAction action, QWidget *button)
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    const std::shared_ptr<DesktopAi> kept = m_ai;
    const std::optional<AiWhere> current = m_ai->choices().whereFor(action);
    QList<DeskMenuAction> entries;
    // The current choice shows a check in place of its icon. With nothing stored, the empty value
    // equals the empty entry, so "Ask every time" is the one checked; choosing that entry stores
    // none again.
    const auto entry = [&](std::optional<AiWhere> where, const QString &icon) {
        // The handler runs after this method has returned, so it copies the AI pointer, the action
        // and the place.
        entries.append(DeskMenuAction{.icon = where == current ? u"check"_s : icon,
                                      .label = deskAiWhereLabel(texts, where),
                                      .onSelected = [kept, action,
                                                     where] { kept->choices().choose(action, where); },
                                      .color = std::nullopt});
    };
    entry(std::nullopt, u"help"_s);
    // A stored device choice whose model is not ready has no entry here, so the menu then opens
    // without a check.
    if (m_ai->deviceReadyFor(action))
        entry(AiWhere::device, u"monitor"_s);
    // Added without a test because the button that opens this menu exists only for actions whose
    // cloud door was open when the row was built.
    entry(AiWhere::cloud, u"cloud"_s);
    entry(AiWhere::automatic, u"sparkle"_s);
    m_menu = showDeskMenu(entries, button);
}

} // namespace kestrovale
