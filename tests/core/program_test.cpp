/*
 * Tests the program's assembly and its top-level error handling. createModules builds the data
 * modules as children of the given owner in a fixed order, plus a main window without a parent,
 * with every connection closed and no user; destroyModules clears the globals and the owner's
 * children. The second test sends an event whose handler throws and checks that the exception
 * reaches the error handler, which sets error_ocurrido and shows its text in the error dialog.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QSet>
#include <gtest/gtest.h>
#include <stdexcept>

#include "accounting/tfdmbnc.h"
#include "accounting/tfdmcar.h"
#include "accounting/tfdmcja.h"
#include "accounting/tfdmcnt.h"
#include "accounting/tfdmcxp.h"
#include "accounting/tfdmfact.h"
#include "accounting/tfdmimport.h"
#include "accounting/tfdminv.h"
#include "app/assembly.h"
#include "articles/tfdmart.h"
#include "core/tfdm.h"
#include "core/tfmenserror.h"
#include "core/tfprincipal.h"
#include "inventory/tfdmpro.h"
#include "parties/tfdmcrm.h"
#include "parties/tfdmter.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "purchasing/tfdmcmp.h"

namespace {

// Throws from its event handler on QEvent::User and passes every other event to QObject.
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

// The data modules come in their fixed order, owned by the application (the main window, between
// fdmimport and fdmpro, is a window of its own); none touches a database before the login.
TEST(Program, CreatesEveryModuleInOrderWithoutTouchingADatabase)
{
    QObject owner;
    kelvaro::createModules(&owner);
    // The owner's children in their fixed order; the set comparison below fails if two globals
    // point at the same module.
    const QObjectList expected{fdm,    fdmter, fdmcja, fdmcnt,    fdmcxp, fdmfact, fdmInv,
                               fdmArt, fdmcar, fdmcrm, fdmimport, fdmpro, fdmcmp,  fdmbnc};
    EXPECT_EQ(owner.children(), expected);
    EXPECT_EQ(QSet<QObject *>(expected.begin(), expected.end()).size(), expected.size());
    ASSERT_NE(fprincipal, nullptr);
    // The main window has no parent, which is why it is absent from the owner's children.
    EXPECT_EQ(fprincipal->parent(), nullptr);
    EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("POS - Kelvaro 2025"));
    EXPECT_FALSE(fdm->Kelvaro->isOpen());
    EXPECT_FALSE(fdm->ConGeneral->isOpen());
    EXPECT_FALSE(fdm->ConReplica->isOpen());
    EXPECT_TRUE(fdm->usuario.isEmpty());
    kelvaro::destroyModules();
    EXPECT_EQ(fdm, nullptr);
    EXPECT_EQ(fprincipal, nullptr);
    EXPECT_TRUE(owner.children().isEmpty());
}

TEST(Program, AnExceptionEscapingAnEventHandlerReachesTheErrorHandler)
{
    kelvaro::ui::ScriptedMessages messages;
    Tfdm module;
    fdm = &module;
    QString shown;
    // Scripts the modal error dialog: records its label and closes it as accepted, so the test
    // does not block.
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
    // Clears the global, which would otherwise point at this test's module after it is destroyed.
    fdm = nullptr;
}

} // namespace
