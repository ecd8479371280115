#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <gtest/gtest.h>
#include <stdexcept>

#include "accounting/tfdmbnc.h"
#include "articles/tfdmart.h"
#include "core/program.h"
#include "core/tfdm.h"
#include "core/tfmenserror.h"
#include "core/tfprincipal.h"
#include "parties/tfdmter.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "purchasing/tfdmcmp.h"

namespace {

class Thrower : public QObject
{
public:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("fallo inesperado");
        return QObject::event(e);
    }
};

TEST(Program, CreatesEveryModuleWithoutTouchingADatabase)
{
    QObject owner;
    kelvaro::createModules(&owner);
    ASSERT_NE(fdm, nullptr);
    EXPECT_NE(fdmter, nullptr);
    EXPECT_NE(fdmArt, nullptr);
    EXPECT_NE(fprincipal, nullptr);
    EXPECT_NE(fdmcmp, nullptr);
    EXPECT_NE(fdmbnc, nullptr);
    EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("POS - Kelvaro 2025"));
    EXPECT_FALSE(fdm->Kelvaro->isOpen());
    EXPECT_FALSE(fdm->ConGeneral->isOpen());
    EXPECT_FALSE(fdm->ConReplica->isOpen());
    EXPECT_TRUE(fdm->usuario.isEmpty());
    kelvaro::destroyModules();
    EXPECT_EQ(fdm, nullptr);
    EXPECT_EQ(fprincipal, nullptr);
}

TEST(Program, AnExceptionEscapingAnEventHandlerReachesTheErrorHandler)
{
    kelvaro::ui::ScriptedMessages messages;
    Tfdm module;
    fdm = &module;
    QString shown;
    kelvaro::ui::Modal::answer([&](QDialog *d) {
        if (auto *dialog = qobject_cast<Tfmenserror *>(d))
            shown = dialog->Label1->text();
        return int(QDialog::Accepted);
    });
    Thrower t;
    QEvent e(QEvent::User);
    QCoreApplication::sendEvent(&t, &e);
    EXPECT_TRUE(module.error_ocurrido);
    EXPECT_TRUE(shown.contains(QStringLiteral("fallo inesperado"))) << shown.toStdString();
    fdm = nullptr;
}

} // namespace
