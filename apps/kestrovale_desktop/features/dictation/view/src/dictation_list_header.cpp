/*
 * Lays out a heading and a close button in one row above a list. The close callback is moved
 * straight into the button, so this widget takes no part in closing.
 */
#include "kestrovale/dictation_view/dictation_list_header.h"

#include "kestrovale/desk/components/desk_ink_label.h"

#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

DictationListHeader::DictationListHeader(const QString &title, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), m_title(title)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 16, 14, 8);
    row->setSpacing(8);
    auto *heading = new DeskInkLabel(
        title, 17, QFont::Bold, [](const DeskColors &c) { return c.text; }, this);
    heading->setObjectName(u"dictation-list-title"_s);
    heading->setAccessibleName(title);
    // Stretch 1 against the button's 0 gives the heading the spare width, which keeps the button
    // at the far edge.
    row->addWidget(heading, 1, Qt::AlignVCenter);
    m_close = new DeskIconButton(u"close"_s, std::move(onClose), {.tooltip = l10n::l10n(this).promptClose()},
                                 this);
    m_close->setObjectName(u"dictation-list-close"_s);
    row->addWidget(m_close, 0, Qt::AlignVCenter);
}

} // namespace kestrovale
