#include "platform/ui/modal.h"

#include "platform/ui/messages.h"

namespace kelvaro::ui {

namespace {
std::deque<Modal::Handler> &handlers()
{
    static std::deque<Modal::Handler> h;
    return h;
}
} // namespace

int Modal::exec(QDialog *dialog)
{
    if (!Messages::scripted())
        return dialog->exec();
    if (handlers().empty())
        return QDialog::Rejected;
    auto h = handlers().front();
    handlers().pop_front();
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
}

} // namespace kelvaro::ui
