#include "platform/ui/date_format.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>

namespace kelvaro::ui {

namespace {
// Gives each date field the format when it is first polished, before it is ever shown.
class DateFormat : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Polish) {
            if (auto *edit = qobject_cast<QDateEdit *>(watched))
                edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        }
        return false;
    }
};
} // namespace

void installDateFormat()
{
    QCoreApplication *app = QCoreApplication::instance();
    const QString name = QStringLiteral("formato_fechas");
    if (!app || app->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new DateFormat(app);
    filter->setObjectName(name);
    app->installEventFilter(filter);
}

} // namespace kelvaro::ui
