/*
 * Builds the modal card in which the user edits a project's aspect, frame rate and snap setting.
 * The card works on its own copy of the settings: a handler on each control changes that copy,
 * then showSettings reads it back into all three controls. Done closes the route with the choice
 * the copy holds at that moment, while Cancel dismisses the route and the edits are lost with the
 * card. makeClipProjectSettingsCard wraps this content in a DeskModalCard of fixed width.
 */
#include "clip_dialog_cards.h"
#include "clip_dialog_keys.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_ink_label.h"
#include "kestrovale/desk/components/desk_segmented.h"
#include "kestrovale/desk/components/desk_toggle.h"
#include "kestrovale/desk/components/end_aligned_wrap_layout.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr double cardWidth = 420;

class SettingsCard final : public QWidget
{
public:
    SettingsCard(QWidget *parent, ClipProjectSettings settings,
                 DeskModalRoute<ClipProjectSettingsChoice> route)
        : QWidget(parent), m_settings(settings)
    {
        const l10n::AppLocalizations &texts = l10n::l10n(parent);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(22, 20, 22, 18);
        column->setSpacing(16);

        auto *header = new QHBoxLayout;
        header->setSpacing(8);
        header->addWidget(new DeskIcon(u"gear"_s, 18, this));
        header->addWidget(new DeskInkLabel(
            texts.editorProjectSettings(), 16, QFont::Bold, [](const DeskColors &c) { return c.text; },
            this));
        header->addStretch();
        column->addLayout(header);

        QList<SegmentOption<QString>> aspects;
        // The label is both the value and the text of its segment, so the handler can pass what it
        // receives straight to chooseAspect.
        for (const QString &label : ClipProjectSettings::aspects())
            aspects.append({label, label});
        m_aspect = new DeskSegmented<QString>(aspects, m_settings.aspect(), {}, true, false, this);
        m_aspect->setObjectName(clip_dialog_keys::settingsAspect);
        m_aspect->setOnChanged([this](QString label) {
            m_settings.chooseAspect(label);
            showSettings();
        });
        column->addLayout(row(texts.editorOutputFormat(), m_aspect));

        QList<SegmentOption<int>> rates;
        for (const int fps : ClipProjectSettings::frameRates())
            rates.append({fps, QString::number(fps)});
        m_fps = new DeskSegmented<int>(rates, m_settings.shownFps(), {}, true, false, this);
        m_fps->setObjectName(clip_dialog_keys::settingsFps);
        m_fps->setOnChanged([this](int fps) {
            m_settings.chooseFps(fps);
            showSettings();
        });
        column->addLayout(row(texts.editorFrameRate(), m_fps));

        m_snap = new DeskToggle(m_settings.snap(), {}, false, this);
        m_snap->setObjectName(clip_dialog_keys::settingsSnap);
        m_snap->setOnChanged([this](bool on) {
            m_settings.setSnap(on);
            showSettings();
        });
        column->addLayout(row(texts.editorSnap(), m_snap));

        auto *buttons = new EndAlignedWrapLayout(10, 8);
        // Both lambdas hold their own copy of the route, so the constructor's parameter need not
        // outlive it. Done calls choice() at the click; reading it here would freeze the opening
        // values.
        auto *cancel = new DeskButton(
            texts.cancel(), [route] { route.dismiss(); }, {.kind = DeskButtonKind::gray}, this);
        cancel->setObjectName(clip_dialog_keys::settingsCancel);
        // The catalog's one "Done", translated in every locale.
        auto *done = new DeskButton(
            texts.sourcePickerDone(), [this, route] { route.close(m_settings.choice()); },
            {.kind = DeskButtonKind::filled}, this);
        done->setObjectName(clip_dialog_keys::settingsDone);
        buttons->addWidget(cancel);
        buttons->addWidget(done);
        column->addSpacing(4);
        column->addLayout(buttons);
    }

private:
    // Stretch 1 gives the label the spare width and pushes the control to the far edge. The layout
    // is returned without a parent, so the caller must hand it to addLayout, which takes it over.
    QHBoxLayout *row(const QString &label, QWidget *control)
    {
        auto *line = new QHBoxLayout;
        line->setSpacing(12);
        line->addWidget(new DeskInkLabel(
                            label, 13.5, QFont::Medium, [](const DeskColors &c) { return c.text; }, this),
                        1);
        line->addWidget(control, 0, Qt::AlignVCenter);
        return line;
    }

    // Refreshes the control just used as well, since m_settings may hold something other than what
    // was picked. setValue must not call the handler again, or the two would recurse.
    void showSettings()
    {
        m_aspect->setValue(m_settings.aspect());
        m_fps->setValue(m_settings.shownFps());
        m_snap->setValue(m_settings.snap());
    }

    ClipProjectSettings m_settings;
    // These pointers have no initial value, and a handler reaches all three through showSettings,
    // so none may fire until the constructor has created the last one.
    DeskSegmented<QString> *m_aspect;
    DeskSegmented<int> *m_fps;
    DeskToggle *m_snap;
};

} // namespace

QWidget *makeClipProjectSettingsCard(QWidget *host, ClipProjectSettings settings,
                                     DeskModalRoute<ClipProjectSettingsChoice> route)
{
    auto *card = new DeskModalCard(new SettingsCard(host, settings, std::move(route)), cardWidth,
                                   std::nullopt, host);
    card->setObjectName(clip_dialog_keys::settingsCard);
    return card;
}

} // namespace kestrovale
