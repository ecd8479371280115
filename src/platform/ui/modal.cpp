/*
 * Runs dialogs through exec unless Messages is scripted. Then each dialog goes to the next queued
 * handler instead. A dialog with no handler is recorded as unexpected and rejected, and leftovers
 * reports those along with handlers never used.
 */
#include "platform/ui/modal.h"

#include <QLabel>

#include "platform/ui/messages.h"

namespace kelvaro::ui {

namespace {
std::deque<Modal::Handler> &handlers()
{
    static std::deque<Modal::Handler> h;
    return h;
}

QStringList &unexpected()
{
    static QStringList u;
    return u;
}
} // namespace

int Modal::exec(QDialog *dialog)
{
    if (!Messages::scripted())
        return dialog->exec();
    if (handlers().empty()) {
        // What the dialog said, so that the report tells which error or question it was.
        QStringList texts;
        // Every non-empty label text of the dialog joins the report, separated by " | ".
        for (const QLabel *l : dialog->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                texts << l->text();
        unexpected() << QStringLiteral("ventana no esperada: ") + dialog->metaObject()->className() +
                            QStringLiteral(" \"") + dialog->windowTitle() + QStringLiteral("\" ") +
                            texts.join(QStringLiteral(" | "));
        return QDialog::Rejected;
    }
    auto h = handlers().front();
    handlers().pop_front();
    // A handler reading result() before it decides sees Rejected, and whatever it returns becomes
    // the dialog's result.
    dialog->setResult(QDialog::Rejected);
    const int r = h(dialog);
    dialog->setResult(r);
    return r;
}

void Modal::answer(Handler h)
{
    handlers().push_back(std::move(h));
}

void Modal::clear()
{
    handlers().clear();
    unexpected().clear();
}

QStringList Modal::leftovers()
{
    QStringList out = unexpected();
    if (!handlers().empty())
        out << QStringLiteral("%1 ventana(s) esperada(s) que no se abrieron").arg(handlers().size());
    return out;
}

} // namespace kelvaro::ui
