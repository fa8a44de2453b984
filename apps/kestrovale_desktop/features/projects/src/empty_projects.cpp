#include "empty_projects.h"

#include "ink_label.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/projects/keys.h"
#include "kestrovale/projects/record_signpost.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

/// The "video" icon in the tertiary ink of the window's palette.
class EmptyIcon final : public DeskIcon
{
public:
    explicit EmptyIcon(QWidget *parent) : DeskIcon(DeskIconSpec{.name = u"video"_s, .size = 34}, parent) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        setColor(desk(this).text3);
        DeskIcon::paintEvent(event);
    }
};

/// The widget in the middle of a line, as wide as it may be up to `most`:
/// a wrapping text gets the height its width needs, which a widget merely
/// aligned in a column does not.
QHBoxLayout *centred(QWidget *widget, int most)
{
    auto *line = new QHBoxLayout;
    line->setSpacing(0);
    line->addStretch(0);
    widget->setMaximumWidth(most);
    widget->setSizePolicy(QSizePolicy::Expanding, widget->sizePolicy().verticalPolicy());
    line->addWidget(widget, 1);
    line->addStretch(0);
    return line;
}

} // namespace

EmptyProjects::EmptyProjects(std::function<void()> onCreate, std::function<void()> onRecord, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(projects_keys::empty.toString());
    const l10n::AppLocalizations &texts = l10n::l10n(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 56, 0, 40);
    column->setSpacing(0);
    column->addWidget(new EmptyIcon(this), 0, Qt::AlignHCenter);
    column->addSpacing(14);
    auto *title = new InkLabel(texts.projectsEmptyTitle(), 16, QFont::DemiBold, ink::text, this);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    auto *body = new InkLabel(texts.projectsEmptyBody(), 13, QFont::Normal, ink::text2, this);
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignHCenter);
    column->addLayout(centred(body, 340));
    column->addSpacing(18);
    auto *create = new DeskButton(
        texts.newProjectHere(), std::move(onCreate),
        DeskButtonOptions{.kind = DeskButtonKind::filled, .size = DeskButtonSize::md, .icon = u"plus"_s},
        this);
    create->setObjectName(projects_keys::emptyNew.toString());
    column->addWidget(create, 0, Qt::AlignHCenter);
    column->addSpacing(32);
    column->addLayout(centred(new RecordSignpost(std::move(onRecord), this),
                              RecordSignpost::maximumCardWidth));
}

} // namespace kestrovale
