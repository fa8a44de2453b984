/*
 * Shows the licences of the packages in use as a scrolling page inside a modal card. A free
 * function takes the entries from a registry, builds the page and wires its close button to the
 * modal's route; the page itself knows nothing of modals and just calls the function it was given.
 */
#include "kestrovale/settings_window/license_page.h"

#include "themed.h"

#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/desk/tokens/desk_type.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

// The header stays in place while the entries scroll below it. With no entries the page still
// opens, with an empty list under the header.
LicensePage::LicensePage(const QString &versionText, const QList<LicenseEntry> &entries,
                         std::function<void()> close, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"settings-licenses"_s);
    const l10n::AppLocalizations &texts = l10n::l10n(parent ? parent : this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(28, 20, 14, 12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(themedText(
        texts.aboutLicenses(), 20, QFont::DemiBold, [](const DeskColors &c) { return c.text; }, this));
    QLabel *version = themedText(
        texts.aboutAppName() + u" · "_s + texts.aboutVersion(versionText), 12, QFont::Medium,
        [](const DeskColors &c) { return c.text2; }, this);
    // Replaces the font that themedText() was given with a monospaced one of the same size, so it
    // must come after that call.
    version->setFont(DeskType::mono(0, 12).font);
    titles->addWidget(version);
    top->addLayout(titles, 1);
    auto *closeButton = new DeskIconButton(u"close"_s, std::move(close), {.tooltip = texts.sheetClose()},
                                           this);
    closeButton->setObjectName(u"settings-licenses-close"_s);
    top->addWidget(closeButton, 0, Qt::AlignTop);
    column->addLayout(top);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The list follows the width of the viewport, and the sideways scroll bar is off, so the page
    // scrolls up and down only.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // Made without a parent because setWidget() below takes ownership. Its layout is in place
    // before that call, as QScrollArea needs.
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(28, 4, 28, 24);
    rows->setSpacing(6);
    for (const LicenseEntry &entry : entries) {
        // Comes on top of the layout's own spacing of 6, so a heading stands nearer to its own
        // text than to the entry before it.
        rows->addSpacing(12);
        rows->addWidget(themedText(
            entry.packages.join(u", "_s), 14, QFont::DemiBold, [](const DeskColors &c) { return c.text; },
            list));
        QLabel *body = themedText(
            entry.paragraphs, 12, QFont::Normal, [](const DeskColors &c) { return c.text2; }, list);
        body->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rows->addWidget(body);
    }
    // Takes up the spare height, so a short list stays at the top and is not spread over the card.
    rows->addStretch(1);
    scroll->setWidget(list);
    // The card's ground shows through (the scroll area fills what it holds).
    list->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
}

// A null registry gives a page without entries. The modal is typed bool, but the page never
// answers with a value: its button dismisses the route, and the answer callback is left empty.
DeskModalOverlay *showLicensePage(QWidget *context, const QString &versionText,
                                  const LicenseRegistry *registry)
{
    const QList<LicenseEntry> entries = registry ? registry->entries() : QList<LicenseEntry>{};
    return showDeskModal<bool>(context,
                               [&](const DeskModalRoute<bool> &route) -> QWidget * {
                                   QWidget *host = deskModalHost(context);
                                   // The route is captured by value because the button is pressed
                                   // after this builder has returned.
                                   auto *page = new LicensePage(
                                       versionText, entries, [route] { route.dismiss(); }, host);
                                   return new DeskModalCard(page, LicensePage::cardWidth,
                                                            LicensePage::cardHeight, host);
                               },
                               {});
}

} // namespace kestrovale
