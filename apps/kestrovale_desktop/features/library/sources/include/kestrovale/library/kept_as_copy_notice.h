#pragma once

#include "kestrovale/data/linked_file_sync_repository.h"

#include "kestrovale/design/notices/notice_tone.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace kestrovale {

/// Wraps the main window's content and announces, for every script id the
/// linked-file mirror reports on `keptAsCopy`, that an edit could not go
/// into its file and was kept as a library script: a warning notice in the
/// window's language (the id is not shown). It says nothing where no
/// catalog reaches. It holds one subscription at a time.
class KeptAsCopyNotice final : public QWidget
{
    Q_OBJECT

public:
    /// How a notice is posted; `showKestrovaleNotice` unless a test listens.
    using Post = std::function<void(const QWidget *context, const QString &text, NoticeTone tone)>;

    KeptAsCopyNotice(QWidget *child, LinkedFileSyncRepository *ids, QWidget *parent = nullptr,
                     Post post = {});
    ~KeptAsCopyNotice() override;

    QWidget *child() const { return m_child; }
    LinkedFileSyncRepository *ids() const { return m_ids.data(); }
    /// Another mirror moves the subscription to it; the same one keeps it.
    void setIds(LinkedFileSyncRepository *ids);

private:
    void announce();

    QWidget *m_child;
    Post m_post;
    QPointer<LinkedFileSyncRepository> m_ids;
    QMetaObject::Connection m_subscription;
};

} // namespace kestrovale
