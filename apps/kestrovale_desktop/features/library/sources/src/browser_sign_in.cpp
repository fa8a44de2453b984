#include "kestrovale/library/browser_sign_in.h"

#include "kestrovale/core/one_shot.h"

#include <QCoreApplication>
#include <QPointer>

namespace kestrovale {

struct BrowserSignIn::Private {
    UrlLauncher *launcher = nullptr;
    std::shared_ptr<TimerSource> timers;
    std::chrono::milliseconds timeLimit;
    QString scheme;
    std::shared_ptr<QueuedOneShot<BrowserSignInResult>> waiting;
    TimerId timer = 0;

    void end(BrowserSignInResult result)
    {
        if (!waiting)
            return;
        timers->cancel(timer);
        std::exchange(waiting, nullptr)->complete(std::move(result));
    }
};

BrowserSignIn::BrowserSignIn(UrlLauncher *launcher, std::shared_ptr<TimerSource> timers,
                             std::chrono::milliseconds timeLimit, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    d->launcher = launcher;
    d->timers = timers ? std::move(timers) : TimerSource::system();
    d->timeLimit = timeLimit;
}

BrowserSignIn::~BrowserSignIn()
{
    d->end({.end = BrowserSignInEnd::cancelled});
}

QCoro::Task<BrowserSignInResult> BrowserSignIn::signIn(QUrl address, QString callbackScheme)
{
    d->end({.end = BrowserSignInEnd::cancelled});
    const auto answer = QueuedOneShot<BrowserSignInResult>::make(QCoreApplication::instance());
    d->waiting = answer;
    d->scheme = callbackScheme.toLower();
    if (!d->launcher || !d->launcher->launch(address)) {
        d->end({.end = BrowserSignInEnd::failed});
    } else {
        const QPointer<BrowserSignIn> self(this);
        d->timer = d->timers->singleShot(d->timeLimit, [self, answer] {
            if (self && self->d->waiting == answer)
                self->d->end({.end = BrowserSignInEnd::failed});
        });
    }
    auto waiting = answer->wait();
    co_return co_await waiting;
}

bool BrowserSignIn::deliver(const QUrl &address)
{
    if (!d->waiting || address.scheme().toLower() != d->scheme)
        return false;
    d->end({.end = BrowserSignInEnd::completed, .address = address});
    return true;
}

void BrowserSignIn::cancel()
{
    d->end({.end = BrowserSignInEnd::cancelled});
}

bool BrowserSignIn::isRunning() const
{
    return d->waiting != nullptr;
}

} // namespace kestrovale
