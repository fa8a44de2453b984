#include "kestrovale/library/kept_as_copy_notice.h"

#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/l10n/app_localizations.h"

#include <QVBoxLayout>

namespace kestrovale {

KeptAsCopyNotice::KeptAsCopyNotice(QWidget *child, LinkedFileSyncRepository *ids, QWidget *parent, Post post)
    : QWidget(parent), m_child(child), m_post(std::move(post))
{
    if (!m_post)
        m_post = [](const QWidget *context, const QString &text, NoticeTone tone) {
            showKestrovaleNotice(context, text, tone);
        };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_child)
        layout->addWidget(m_child);
    setIds(ids);
}

KeptAsCopyNotice::~KeptAsCopyNotice()
{
    disconnect(m_subscription);
}

void KeptAsCopyNotice::setIds(LinkedFileSyncRepository *ids)
{
    if (ids == m_ids.data() && (m_subscription || !ids))
        return;
    disconnect(m_subscription);
    m_subscription = {};
    m_ids = ids;
    if (ids)
        m_subscription = connect(ids, &LinkedFileSyncRepository::keptAsCopy, this,
                                 &KeptAsCopyNotice::announce);
}

void KeptAsCopyNotice::announce()
{
    const l10n::AppLocalizations *words = l10n::AppLocalizations::of(this);
    if (!words)
        return;
    // From the content, so that its own notice host shows it.
    m_post(m_child ? m_child : this, words->sourceFileWriteKeptAsCopy(), NoticeTone::warning);
}

} // namespace kestrovale
