#include "platform/process/termination.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <ibase.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kelvaro::process {

namespace {

int pipeEnds[2] = {-1, -1};

// Every event loop ends, the modal ones included, without asking the windows whether they may close:
// the main window refuses while the sale window is open.
void endLoops()
{
    QCoreApplication::exit(0);
}

void quitSoon()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, endLoops, Qt::QueuedConnection);
}

// In the signal itself only a byte is written; the event loop reads it.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], &byte, 1);
}

// Runs on the client library's own shutdown thread when a signal reached its handler: its shutdown of
// every connection is refused, and the program is asked to end as it does when the user leaves.
int onLibraryShutdown(const int reason, const int mask, void *)
{
    if (mask != fb_shut_confirmation || reason != fb_shutrsn_signal)
        return 0;
    quitSoon();
    return 1;
}

// The notifier is made once the event loop runs; a byte written before then waits in the pipe.
void watchPipe()
{
    QCoreApplication *app = QCoreApplication::instance();
    QMetaObject::invokeMethod(
        app,
        [app] {
            auto *notifier = new QSocketNotifier(qintptr(pipeEnds[0]), QSocketNotifier::Read, app);
            QObject::connect(notifier, &QSocketNotifier::activated, app, [] {
                char bytes[16];
                while (::read(pipeEnds[0], bytes, sizeof bytes) > 0) {
                }
                endLoops();
            });
        },
        Qt::QueuedConnection);
}

} // namespace

void endOnTerminationSignals()
{
    if (pipeEnds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, pipeEnds) != 0)
        return;
    for (const int end : pipeEnds) {
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    }
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    // The library installs its own handler at the first attachment and keeps calling this one after it;
    // its shutdown asks first, and is refused.
    ISC_STATUS_ARRAY status;
    fb_shutdown_callback(status, onLibraryShutdown, fb_shut_confirmation, nullptr);
    qAddPreRoutine(watchPipe);
}

} // namespace kelvaro::process
