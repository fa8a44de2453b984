/*
 * Offers the speech engines of one language as rows, and lets the user choose one or start the
 * download of its pack. The list rebuilds its rows whenever the model manager or the preferences
 * report a change, so a row is a snapshot that is replaced and not updated. A tap travels from the
 * row through its callback to tapped(), which decides between choosing, downloading and closing. A
 * separate row under the engines shows the status of the voice lock for the current pack. The
 * modal function at the end puts the list on a card.
 */
#include "kestrovale/dictation_view/dictation_engine_list.h"

#include "kestrovale/desk/components/desk_ink_label.h"
#include "dictation_language_name.h"

#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/components/desk_pill.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_type.h"
#include "kestrovale/desktop_dictation/desktop_dictation_prefs.h"
#include "kestrovale/dictation_view/dictation_list_header.h"
#include "kestrovale/dictation_view/dictation_progress_bar.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/settings/pack_naming.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/voice_lock/veziz_avor_row.h"
#include "kestrovale/voice_lock/veziz_avor_switching.h"
#include "kestrovale/voice_packs/desktop_voice_engines.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr double cardWidth = 560;
constexpr double selectedBorder = 1.5;

// Presents a row to assistive technology as a selectable button. Its press action calls tap(), the
// same way in as a mouse click, so both lead to the same result.
class EngineRowAccessible final : public QAccessibleWidget
{
public:
    explicit EngineRowAccessible(DictationEngineRow *row) : QAccessibleWidget(row, QAccessible::Button) {}

    const DictationEngineRow *row() const { return static_cast<const DictationEngineRow *>(widget()); }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return row()->content().title;
        if (kind == QAccessible::Description)
            return row()->content().descriptor;
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override
    {
        QAccessible::State made = QAccessibleWidget::state();
        made.selectable = true;
        made.selected = row()->content().selected;
        return made;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            static_cast<DictationEngineRow *>(widget())->tap();
    }
};

// Qt offers each factory the class name of the object it wants an interface for. The name check is
// what makes the static_cast valid, and null leaves the object to the other factories.
QAccessibleInterface *engineRowAccessibleFactory(const QString &className, QObject *object)
{
    if (className == "kestrovale::DictationEngineRow"_L1 && object && object->isWidgetType())
        return new EngineRowAccessible(static_cast<DictationEngineRow *>(object));
    return nullptr;
}

/// An icon that takes its colour from the palette in force when it paints.
class RoleIcon final : public DeskIcon
{
public:
    // Keeps the function that picks the colour and not the colour itself, so a palette change
    // shows at the next paint.
    RoleIcon(const QString &name, double size, std::function<QRgb(const DeskColors &)> role, QWidget *parent)
        : DeskIcon(name, size, parent), m_role(std::move(role))
    {
        // Presses and releases over the icon go to the row beneath, which handles the tap. The
        // labels and the pill of a row are set the same way.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        setColor(m_role(desk(this)));
        DeskIcon::paintEvent(event);
    }

private:
    std::function<QRgb(const DeskColors &)> m_role;
};

QRgb muted(const DeskColors &colors)
{
    return colors.text2;
}

} // namespace

QString dictationEngineRowKey(const QString &engineId)
{
    return u"dictation-engine-"_s + engineId;
}

// Builds the whole row from its content, with no later update: new progress or a new selection
// arrives as a new row from DictationEngineList::rebuild().
DictationEngineRow::DictationEngineRow(DictationEngineRowContent content, std::function<void()> onTap,
                                       QWidget *parent)
    : QWidget(parent), m_content(std::move(content)), m_onTap(std::move(onTap))
{
    // The static initialiser runs with the first row made, so the factory is installed once
    // however many rows follow.
    static const bool installed = [] {
        QAccessible::installFactory(&engineRowAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed)
    setObjectName(dictationEngineRowKey(m_content.id));
    setAccessibleName(m_content.title);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(minimumRowHeight);
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    // Refers to m_content because the content argument has already been moved from.
    const DictationPackReading &reading = m_content.reading;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(8);
    auto *line = new QHBoxLayout;
    line->setSpacing(12);
    const bool selected = m_content.selected;
    line->addWidget(new RoleIcon(
                        selected ? u"checkCircle"_s : u"waveform"_s, 20,
                        [selected](const DeskColors &c) { return selected ? c.accent : muted(c); }, this),
                    0, Qt::AlignVCenter);

    auto *words = new QVBoxLayout;
    words->setSpacing(2);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto *title = new DeskInkLabel(
        m_content.title, 15, QFont::DemiBold, [](const DeskColors &c) { return c.text; }, this);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    heading->addWidget(title, 0, Qt::AlignVCenter);
    if (m_content.recommended) {
        auto *pill = new DeskPill(texts.dictationEngineRecommended(), PillTone::gray, {.small = true}, this);
        pill->setObjectName(u"dictation-engine-recommended"_s);
        pill->setAttribute(Qt::WA_TransparentForMouseEvents);
        heading->addWidget(pill, 0, Qt::AlignVCenter);
    }
    heading->addStretch(1);
    words->addLayout(heading);
    if (!m_content.descriptor.isEmpty()) {
        auto *descriptor = new DeskInkLabel(m_content.descriptor, 12.5, QFont::Normal, muted, this);
        descriptor->setWordWrap(true);
        descriptor->setAttribute(Qt::WA_TransparentForMouseEvents);
        words->addWidget(descriptor);
    }
    line->addLayout(words, 1);

    // Progress is tested first, so a pack under way shows its percentage, one neither under way
    // nor ready shows a download icon with its size, and a ready one leaves m_trailing empty with
    // nothing at the end of the line.
    if (reading.progress) {
        m_trailing = QString::number(dictationPercent(*reading.progress)) + u'%';
        auto *percent = new DeskInkLabel(m_trailing, 12, QFont::Medium, muted, this);
        // Replaces the label's font with a monospaced one, so the digits all have one width.
        percent->setFont(DeskType::mono(0, 12).font);
        percent->setObjectName(u"dictation-engine-percent"_s);
        percent->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(percent, 0, Qt::AlignVCenter);
    } else if (!reading.ready) {
        m_trailing = texts.modelSizeMb(m_content.sizeMb);
        line->addWidget(new RoleIcon(u"download"_s, 14, muted, this), 0, Qt::AlignVCenter);
        auto *size = new DeskInkLabel(m_trailing, 12, QFont::Normal, muted, this);
        size->setObjectName(u"dictation-engine-size"_s);
        size->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(size, 0, Qt::AlignVCenter);
    }
    column->addLayout(line);
    if (reading.progress) {
        // Sits in the outer column, so the bar spans the row beneath the icon and the words.
        m_bar = new DictationProgressBar(*reading.progress, this);
        column->addWidget(m_bar);
    }
}

void DictationEngineRow::tap()
{
    if (m_onTap)
        m_onTap();
}

void DictationEngineRow::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_content.selected) {
        // Half the pen's width, 1.5 / 2 = 0.75, keeps the border from being clipped at the
        // widget's edge.
        const double inset = selectedBorder / 2;
        painter.setPen(QPen(QColor::fromRgba(colors.accent), selectedBorder));
        painter.setBrush(QColor::fromRgba(colors.accentSoft()));
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), cornerRadius,
                                cornerRadius);
        // A selected row returns before the hover colour is read, so it looks the same under the
        // pointer.
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(m_hovered ? colors.hover : colors.fill3));
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}

void DictationEngineRow::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // Qt sends the release to the widget that was pressed, even when the pointer has left it.
    // Checking the position lets the user drag off the row to cancel. The tap comes last because
    // it can make the list replace this row.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

void DictationEngineRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    update();
}

void DictationEngineRow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    update();
}

DictationEngineList::DictationEngineList(DictationSetup setup, DictationEngineListSettings settings,
                                         std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), m_setup(std::move(setup)), m_settings(std::move(settings)),
      m_onClose(std::move(onClose))
{
    setObjectName(u"dictation-engine-list"_s);
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    m_title = texts.speechModelLabel() + u" · "_s + dictationLanguageName(m_settings.language);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new DictationListHeader(
        m_title, [this] { m_onClose(); }, this));

    // Both signals lead to a full rebuild: the manager's for progress, failure and readiness, the
    // preferences' for the chosen engine. With this as the receiver, the connections end with the
    // list.
    connect(&m_setup.models(), &SpeechModelManager::changes, this, &DictationEngineList::rebuild);
    connect(&m_setup.prefs(), &Observable::changed, this, &DictationEngineList::rebuild);
    // Has to follow the creation of the layout and its header, since rebuild() appends the rows to
    // layout().
    rebuild();
}

// Searches only the rows in force, so a replaced row still waiting for deletion is not found. Null
// for an engine that is not listed. A pointer from here goes stale at the next rebuild.
DictationEngineRow *DictationEngineList::row(const QString &engineId) const
{
    return m_rows ? m_rows->findChild<DictationEngineRow *>(dictationEngineRowKey(engineId)) : nullptr;
}

void DictationEngineList::rebuild()
{
    if (QWidget *old = std::exchange(m_rows, nullptr)) {
        // A row's tap may be what changed the state: the old rows go once it returned.
        layout()->removeWidget(old);
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    SpeechModelManager &models = m_setup.models();
    // Asked again on each rebuild, so the mark follows a choice made since. Without a callback the
    // id is empty.
    const QString current = m_settings.current ? m_settings.current() : QString();

    m_rows = new QWidget(this);
    auto *list = new QVBoxLayout(m_rows);
    list->setContentsMargins(16, 4, 16, 16);
    list->setSpacing(8);
    for (const QString &id : m_setup.engines().dictationEngines(m_settings.language)) {
        // An id without a spec stands for the system's own engine: it gets the system title, no
        // descriptor and a size of 0.
        const std::optional<SpeechModelSpec> pack = DesktopVoiceEngines::specOf(id);
        DictationEngineRowContent content{
            .id = id,
            .pack = pack,
            .title = pack ? packOptionName(texts, *pack) : texts.readingVoiceSystem(),
            .descriptor = pack ? packDescriptor(texts, *pack) : QString(),
            .selected = id == current,
            .recommended = m_settings.recommended == id,
            .reading = readDictationPack(models, pack),
            .sizeMb = pack ? models.displaySizeMb(*pack) : 0,
        };
        // The id is captured by value, since the list of ids lasts only as long as the loop and
        // the tap comes later.
        list->addWidget(new DictationEngineRow(
            std::move(content), [this, id] { tapped(id); }, m_rows));
    }

    // The callbacks below test this pointer on each call, so once the list is destroyed they
    // answer "off" or no name and do not reach into it.
    QPointer<QWidget> self(this);
    DesktopVoiceEngines *engines = &m_setup.engines();
    // Looks the pack up on each call, so the voice lock row follows a changed choice. None when
    // the current engine has no pack.
    const auto currentPack = [self, current = m_settings.current]() -> std::optional<SpeechModelSpec> {
        return self && current ? DesktopVoiceEngines::specOf(current()) : std::nullopt;
    };
    auto *lock = new VezizAvorRow(
        {.status =
             [self, engines, currentPack] {
                 const std::shared_ptr<VoiceFocusCore> core = self ? vezizAvorCoreOf(self) : nullptr;
                 if (!core)
                     return VoiceFocusStatus::off;
                 const std::optional<SpeechModelSpec> pack = currentPack();
                 // The && keeps pack->id from being read when there is no pack; the status is then
                 // asked for with both arguments false.
                 return core->statusFor(pack.has_value(), pack && engines->readScope().suspended(pack->id));
             },
         .pausedPackName = [self, currentPack]() -> std::optional<QString> {
             const std::optional<SpeechModelSpec> pack = currentPack();
             if (!self || !pack)
                 return std::nullopt;
             return packOptionName(l10n::l10n(self), *pack);
         }},
        m_rows);
    // With no core the row is still added, but gets no margins and no refresh.
    if (lock->core()) {
        lock->setContentsMargins(4, 8, 4, 0);
        lock->refresh();
    }
    list->addWidget(lock);
    layout()->addWidget(m_rows);
}

// Acts on the state read at the moment of the tap, testing the cases in order. engineId refers to
// the copy held in the tapped row's callback; the deferred deletion in rebuild() keeps that row,
// and so the id, alive even when a choice rebuilds the list midway.
void DictationEngineList::tapped(const QString &engineId)
{
    SpeechModelManager &models = m_setup.models();
    const std::optional<SpeechModelSpec> pack = DesktopVoiceEngines::specOf(engineId);
    const DictationPackReading reading = readDictationPack(models, pack);
    const auto choose = [this, &engineId] {
        if (m_settings.onChoose)
            m_settings.onChoose(engineId);
    };
    // Nothing has to be fetched, so the choice is made and the list closes.
    if (!pack || reading.ready) {
        choose();
        m_onClose();
        return;
    }
    // A download under way is left alone: the tap neither starts a second one nor changes the
    // choice.
    if (reading.progress)
        return;
    // Files are already on disk despite the failure, so clearing the failure and choosing the pack
    // is enough, with no new download.
    if (reading.failed && models.hasInstalledFiles(*pack)) {
        models.clearFailure(*pack);
        choose();
        m_onClose();
        return;
    }
    if (reading.failed)
        models.clearFailure(*pack);
    // The download runs on without being waited for, so the engine is chosen before its pack is
    // ready.
    detach(models.download(*pack, m_settings.language), u"downloading a dictation engine's pack"_s);
    choose();
    // The list stays: its rows show the choice and the download under way.
    rebuild();
}

DeskModalOverlay *showDictationEngineList(QWidget *context, DictationSetup setup,
                                          DictationEngineListSettings settings,
                                          std::function<void()> onClosed)
{
    // The modal's own result carries nothing: a choice has already gone out through onChoose, so
    // onClosed only learns that the list is gone.
    return showDeskModal<bool>(
        context,
        [context, setup = std::move(setup),
         settings = std::move(settings)](const DeskModalRoute<bool> &route) mutable -> QWidget * {
            // setup and settings are moved into the list, which is why the lambda is mutable and
            // serves a single card.
            QWidget *host = deskModalHost(context);
            auto *list = new DictationEngineList(
                std::move(setup), std::move(settings), [route] { route.dismiss(); }, host);
            auto *card = new DeskModalCard(list, cardWidth, std::nullopt, host);
            card->setObjectName(u"dictation-engine-card"_s);
            return card;
        },
        [onClosed = std::move(onClosed)](std::optional<bool>) {
            if (onClosed)
                onClosed();
        });
}

} // namespace kestrovale
