#include "notices/notice_accessible.h"

#include "kestrovale/design/notices/kestrovale_notice.h"

#include <QAccessibleWidget>

namespace kestrovale {

namespace {

class NoticeAccessible : public QAccessibleWidget
{
public:
    explicit NoticeAccessible(KestrovaleNotice *notice) : QAccessibleWidget(notice, QAccessible::AlertMessage)
    {
    }

    QStringList actionNames() const override
    {
        return notice()->isLeaving() ? QStringList() : QStringList{dismissAction()};
    }

    void doAction(const QString &name) override
    {
        if (name == dismissAction())
            notice()->dismiss();
    }

    static QString dismissAction() { return QStringLiteral("dismiss"); }

private:
    KestrovaleNotice *notice() const { return static_cast<KestrovaleNotice *>(widget()); }
};

QAccessibleInterface *noticeAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("kestrovale::KestrovaleNotice") && object && object->isWidgetType())
        return new NoticeAccessible(static_cast<KestrovaleNotice *>(object));
    return nullptr;
}

} // namespace

void installNoticeAccessibility()
{
    static bool installed = false;
    if (std::exchange(installed, true))
        return;
    QAccessible::installFactory(&noticeAccessibleFactory);
}

} // namespace kestrovale
