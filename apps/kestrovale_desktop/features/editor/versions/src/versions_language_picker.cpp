/*
 * Builds the list of languages inside a modal and returns the code of the tapped one through the
 * modal route. The constructor lays out a fixed title bar above a scrolling list with one row per
 * entry, in the order given. A tap closes the route with a code, while the close button dismisses
 * it without one. The function at the end wraps the picker in a card and passes the caller's
 * callback on to the modal.
 */
#include "kestrovale/editor_versions/versions_language_picker.h"

#include "kestrovale/desk/components/desk_ink_label.h"
#include "versions_colors.h"

#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/editor_versions/versions_keys.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kestrovale {

VersionsLanguagePicker::VersionsLanguagePicker(const QList<VersionPickerEntry> &entries, bool forOriginal,
                                               DeskModalRoute<QString> route, QWidget *parent)
    : QWidget(parent), m_route(std::move(route))
{
    setObjectName(VersionsKeys::picker.toString());
    // Texts are looked up through the parent when there is one, since that widget already has its
    // place in the tree; without a parent the picker itself is used.
    const l10n::AppLocalizations &texts = l10n::l10n(parent ? parent : this);

    auto *title = new QHBoxLayout;
    title->setContentsMargins(18, 14, 12, 8);
    title->addWidget(new DeskInkLabel(
        forOriginal ? texts.versionOriginal() : texts.versionAdd(), 15, QFont::DemiBold,
        [](const DeskColors &c) { return c.text; }, this));
    title->addStretch(1);
    auto *close = new DeskIconButton(
        QStringLiteral("close"), [this] { m_route.dismiss(); }, {.tooltip = texts.cancel()}, this);
    close->setObjectName(VersionsKeys::pickerClose.toString());
    title->addWidget(close);

    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(8, 0, 8, 8);
    rows->setSpacing(0);
    for (const VersionPickerEntry &entry : entries) {
        const LanguageRegistryEntry &language = entry.language;
        auto *content = new QWidget;
        auto *line = new QHBoxLayout(content);
        line->setContentsMargins(0, 0, 0, 0);
        // The native name is isolated: a right-to-left one would otherwise
        // turn the whole line and push it to the right edge.
        QString name = QChar(0x2068) + language.nativeName + QChar(0x2069);
        // A language whose two names are equal is written once. "Deutsch" with "German" gives
        // "Deutsch · German", while "English" with "English" stays "English".
        if (language.englishName != language.nativeName)
            name += QStringLiteral(" · ") + language.englishName;
        auto *label = new DeskInkLabel(
            name, 13.5, QFont::Normal, [](const DeskColors &c) { return c.text; }, content);
        // Both labels let the mouse through, so a press on the text reaches the row that holds the
        // tap handler.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(label, 1);
        auto *code = new DeskInkLabel(
            language.code.toUpper(), 12, QFont::Normal, [](const DeskColors &c) { return c.text3; }, content);
        code->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(code);
        // The code is copied into the handler, because the entries are only borrowed during
        // construction. It is returned as stored: an entry "de" shows "DE" but closes with "de".
        auto *row = new HoverRow(content, {.onTap = [this, code = language.code] { m_route.close(code); }},
                                 list);
        row->setObjectName(versionLanguageKey(language.code));
        rows->addWidget(row);
    }
    // The stretch takes up spare height, so a short list stays packed at the top.
    rows->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Rows follow the width of the viewport and scroll only vertically.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    // Neither the viewport nor the list fills its background, so the card behind shows through.
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(title);
    layout->addWidget(scroll, 1);
}

DeskModalOverlay *showVersionsLanguagePicker(QWidget *context, const QList<VersionPickerEntry> &entries,
                                             bool forOriginal,
                                             std::function<void(std::optional<QString>)> onClosed)
{
    // The builder captures the arguments by reference and is valid only while this call runs. The
    // callback is needed later, so it is moved into the modal.
    return showDeskModal<QString>(
        context,
        [&](const DeskModalRoute<QString> &route) -> QWidget * {
            QWidget *host = deskModalHost(context);
            auto *picker = new VersionsLanguagePicker(entries, forOriginal, route, host);
            return new DeskModalCard(picker, VersionsLanguagePicker::cardWidth,
                                     VersionsLanguagePicker::cardHeight, host);
        },
        std::move(onClosed));
}

} // namespace kestrovale
