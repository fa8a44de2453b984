#pragma once

#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/editor_versions/versions_view_rules.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrovale {

/// The list of languages to add a version in, or to make the original:
/// a title with a close button over a scrolling list of rows (native name,
/// the English name when it differs, the code); a tap answers the code.
class VersionsLanguagePicker : public QWidget
{
    Q_OBJECT

public:
    static constexpr double cardWidth = 380;
    static constexpr double cardHeight = 460;

    VersionsLanguagePicker(const QList<VersionPickerEntry> &entries, bool forOriginal,
                           DeskModalRoute<QString> route, QWidget *parent = nullptr);

private:
    DeskModalRoute<QString> m_route;
};

/// Shows the picker over the window of `context`; a click beside it
/// answers none.
DeskModalOverlay *showVersionsLanguagePicker(QWidget *context, const QList<VersionPickerEntry> &entries,
                                             bool forOriginal,
                                             std::function<void(std::optional<QString>)> onClosed);

} // namespace kestrovale
