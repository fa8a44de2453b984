/*
 * Builds the translation controls above the rows and switches between them. All four parts, the
 * translate row, the model offer, the progress banner and the failure banner, are made once in the
 * constructor, and their buttons call the functions kept in m_actions. After that, present takes a
 * whole view and sets visibility, texts and the progress share from it. The running flag decides
 * between the translate row and the progress banner, while the model offer depends on its size
 * alone.
 */
#include "versions_translate_panel.h"

#include "versions_colors.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_ink_label.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desktop_ai_view/desk_ai_texts.h"
#include "kestrovale/editor_versions/versions_keys.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrovale {

namespace {

// Any alpha the colour had is dropped; 0.12 becomes 31 of 255.
QRgb withAlpha(QRgb color, double alpha)
{
    return qRgba(qRed(color), qGreen(color), qBlue(color), qRound(alpha * 255));
}

/// A full-width strip in a meaning colour at 12 % behind its lines.
class Strip : public QWidget
{
public:
    Strip(QRgb colour, QWidget *parent) : QWidget(parent), m_colour(colour) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The member holds the colour as given, and its ink for the current desk colours is looked
        // up at each paint.
        painter.fillRect(rect(), QColor::fromRgba(withAlpha(desk(this).ink(m_colour), 0.12)));
    }

private:
    QRgb m_colour;
};

} // namespace

/// A thin bar: the share done in purple over the divider colour.
class ProgressBar : public QWidget
{
public:
    // The class stands outside the unnamed namespace because the panel's header names it as the
    // type of a member. A bare widget has no size hint, so the fixed height is what gives the bar
    // its room in the layout.
    explicit ProgressBar(QWidget *parent) : QWidget(parent) { setFixedHeight(3); }
    void setShare(double share)
    {
        // A share outside the range is cut, so the purple part cannot become wider than the bar:
        // 1.2 is kept as 1.0.
        m_share = std::clamp(share, 0.0, 1.0);
        update();
    }
    double share() const { return m_share; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(desk(this).line));
        // A bar 300 pixels wide with a share of 0.25 gets 75 pixels of purple over the ground
        // painted before it.
        painter.fillRect(QRectF(0, 0, width() * m_share, height()),
                         QColor::fromRgba(desk(this).ink(versionsPurple)));
    }

private:
    double m_share = 0;
};

// The actions are moved into the member before any button is made, because the button handlers
// refer to the member and not to the parameter.
VersionsTranslatePanel::VersionsTranslatePanel(VersionsTranslateActions actions, QWidget *parent)
    : QWidget(parent), m_actions(std::move(actions))
{
    const l10n::AppLocalizations &texts = l10n::l10n(parent ? parent : this);
    // The returned handler keeps a reference to the function, not a copy, so it must be given a
    // member of m_actions; a temporary would be gone by the time of the click. The test happens at
    // the click, so an action left empty does nothing.
    const auto run = [](const std::function<void()> &action) {
        return [&action] {
            if (action)
                action();
        };
    };

    // The translate row.
    m_row = new QWidget(this);
    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(20, 4, 20, 8);
    row->setSpacing(8);
    m_translate = new DeskButton(
        texts.versionTranslate(), run(m_actions.translateAll),
        {.kind = DeskButtonKind::tinted, .size = DeskButtonSize::sm, .icon = QStringLiteral("sparkle")},
        m_row);
    m_translate->setObjectName(VersionsKeys::translate.toString());
    m_where = new DeskInkLabel(
        QString(), 12, QFont::Normal, [](const DeskColors &c) { return c.text3; }, m_row);
    m_where->setObjectName(VersionsKeys::aiWhere.toString());
    auto *settings = new DeskIconButton(
        QStringLiteral("gear"), run(m_actions.openSettings),
        {.tooltip = texts.tipSettings() + QStringLiteral(" → ") + texts.aiTitle()}, m_row);
    settings->setObjectName(VersionsKeys::aiSettings.toString());
    auto *help = new DeskIconButton(QStringLiteral("help"), run(m_actions.openHelp),
                                    {.tooltip = texts.aiWhereRuns()}, m_row);
    help->setObjectName(VersionsKeys::aiHelp.toString());
    row->addWidget(m_translate);
    row->addWidget(m_where);
    row->addStretch(1);
    row->addWidget(settings);
    row->addWidget(help);

    // The offer of the on-device model.
    m_modelOffer = new QWidget(this);
    m_modelOffer->setObjectName(VersionsKeys::modelOffer.toString());
    auto *offer = new QHBoxLayout(m_modelOffer);
    offer->setContentsMargins(20, 0, 20, 8);
    offer->setSpacing(10);
    m_modelNote = new DeskInkLabel(
        QString(), 12.5, QFont::Normal, [](const DeskColors &c) { return c.text2; }, m_modelOffer);
    // The note can run over several lines in a narrow window, so it wraps instead of forcing the
    // panel wider.
    m_modelNote->setWordWrap(true);
    auto *download = new DeskButton(texts.translateDownloadModel(), run(m_actions.downloadModel),
                                    {.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm}, m_modelOffer);
    download->setObjectName(VersionsKeys::modelDownload.toString());
    // The note takes all the spare width, and the button stays level with its first line when it
    // wraps.
    offer->addWidget(m_modelNote, 1);
    offer->addWidget(download, 0, Qt::AlignTop);

    // The banner of a run in progress.
    m_progress = new Strip(versionsPurple, this);
    m_progress->setObjectName(VersionsKeys::translateProgress.toString());
    auto *progress = new QHBoxLayout(m_progress);
    progress->setContentsMargins(20, 8, 20, 8);
    progress->setSpacing(12);
    // Made without a parent: addLayout below hands it to the banner's layout, which then owns it.
    auto *progressLines = new QVBoxLayout;
    progressLines->setSpacing(6);
    m_progressText = new DeskInkLabel(
        QString(), 13, QFont::Normal, [](const DeskColors &c) { return c.text; }, m_progress);
    m_progressBar = new ProgressBar(m_progress);
    m_progressBar->setObjectName(VersionsKeys::translateProgressBar.toString());
    progressLines->addWidget(m_progressText);
    progressLines->addWidget(m_progressBar);
    auto *cancel = new DeskButton(texts.cancel(), run(m_actions.cancel),
                                  {.kind = DeskButtonKind::gray, .size = DeskButtonSize::sm}, m_progress);
    cancel->setObjectName(VersionsKeys::translateCancel.toString());
    // The stretch lets the text and the bar fill the banner up to the cancel button.
    progress->addLayout(progressLines, 1);
    progress->addWidget(cancel, 0, Qt::AlignVCenter);

    // The banner of the last run's failure.
    m_failure = new Strip(versionsRed, this);
    auto *failure = new QVBoxLayout(m_failure);
    failure->setContentsMargins(20, 8, 20, 8);
    m_failureText = new DeskInkLabel(
        QString(), 13, QFont::Normal, [](const DeskColors &c) { return c.text; }, m_failure);
    m_failureText->setObjectName(VersionsKeys::translateNote.toString());
    m_failureText->setWordWrap(true);
    failure->addWidget(m_failureText);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Hidden parts take no room in the layout, and each part brings its own margins. Without
    // spacing, the coloured strips join the neighbouring parts and reach both edges.
    layout->setSpacing(0);
    layout->addWidget(m_row);
    layout->addWidget(m_modelOffer);
    layout->addWidget(m_progress);
    layout->addWidget(m_failure);
}

// Each call sets the state from the view alone, so nothing has to be reset between calls.
void VersionsTranslatePanel::present(const VersionsTranslateView &view)
{
    const l10n::AppLocalizations &texts = l10n::l10n(this);
    m_row->setVisible(!view.running);
    // With 7 blocks wanted the label ends in " · 7"; with none it is the plain word and the button
    // is disabled.
    m_translate->setLabel(view.wanted > 0 ? texts.versionTranslate() + QStringLiteral(" · ")
                                  + QString::number(view.wanted)
                                          : texts.versionTranslate());
    m_translate->setDisabledState(view.wanted == 0);
    m_where->setVisible(view.whereLabel.has_value());
    m_where->setText(view.whereLabel.value_or(QString()));

    m_modelOffer->setVisible(view.modelOfferBytes.has_value());
    // Without a size the note keeps its former text, which does not show because the offer is
    // hidden.
    if (view.modelOfferBytes)
        m_modelNote->setText(texts.aiOnDevice() + QStringLiteral(": ")
                             + deskModelSizeMb(texts, *view.modelOfferBytes) + QStringLiteral(" · ")
                             + texts.aiWhereDeviceNote());

    m_progress->setVisible(view.running);
    m_progressText->setText(texts.versionTranslating(view.written, view.total));
    // The total can be 0, for which the share is 0 instead of a division by zero. The casts keep
    // the fraction: 3 of 12 gives 0.25, where whole-number division would give 0.
    m_progressBar->setShare(view.total > 0 ? double(view.written) / double(view.total) : 0.0);

    // A failure stays hidden during a run, so the two banners never show together.
    m_failure->setVisible(!view.running && view.failureText.has_value());
    m_failureText->setText(view.failureText.value_or(QString()));
}

} // namespace kestrovale
