#include "app/assembly.h"

#include "accounting/accounting_commands.h"
#include "accounting/hand_overs.h"
#include "accounting/tfdmbnc.h"
#include "accounting/tfdmcar.h"
#include "accounting/tfdmcja.h"
#include "accounting/tfdmcnt.h"
#include "accounting/tfdmcxp.h"
#include "accounting/tfdmfact.h"
#include "accounting/tfdmimport.h"
#include "accounting/tfdminv.h"
#include "articles/tfdmart.h"
#include "cash/arqueo_command.h"
#include "cash/cash_commands.h"
#include "core/program.h"
#include "core/subsystem_modules.h"
#include "core/tfdm.h"
#include "core/tformmypreview.h"
#include "core/tfprincipal.h"
#include "inventory/tfdmpro.h"
#include "parties/tfdmcrm.h"
#include "parties/tfdmter.h"
#include "platform/net/http_client.h"
#include "platform/settings/appsettings.h"
#include "platform/ui/key_script.h"
#include "pos/pos_commands.h"
#include "purchasing/tfdmcmp.h"
#include "returns/returns_commands.h"

namespace kelvaro {

void createModules(QObject *owner)
{
    accounting::registrar_entregas();
    till::registrar_claves();

    fdm = new Tfdm(owner);
    fdmter = new Tfdmter(owner);
    // The main window's creation already tells the third parties' module where it runs.
    core::partiesModule = fdmter;
    fdmcja = new Tfdmcja(owner);
    fdmcnt = new Tfdmcnt(owner);
    fdmcxp = new Tfdmcxp(owner);
    fdmfact = new Tfdmfact(owner);
    fdmInv = new TfdmInv(owner);
    fdmArt = new TfdmArt(owner);
    core::articlesModule = fdmArt;
    fdmcar = new Tfdmcar(owner);
    fdmcrm = new Tfdmcrm(owner);
    fdmimport = new Tfdmimport(owner);
    fprincipal = new Tfprincipal();
    fdmpro = new Tfdmpro(owner);
    fdmcmp = new Tfdmcmp(owner);
    fdmbnc = new Tfdmbnc(owner);
}

void destroyModules()
{
    delete fdmbnc;
    delete fdmcmp;
    delete fdmpro;
    delete fprincipal;
    delete fdmimport;
    delete fdmcrm;
    delete fdmcar;
    delete fdmArt;
    delete fdmInv;
    delete fdmfact;
    delete fdmcxp;
    delete fdmcnt;
    delete fdmcja;
    delete fdmter;
    delete fdm;
}

void registerCommands()
{
    till::registrar_comandos();
    returns::registrar_comandos();
    cash::registrar_comandos();
    cash::registrar_comando_arqueo();
    accounting::registrar_comandos();
}

int pos(int argc, char **argv)
{
    KelvaroApplication app(argc, argv);
    // Each subsystem puts its commands on the main window's bar before the window is built.
    registerCommands();
    createModules(&app);
    installPrintWindows();
    // HTTPS peers are checked against the application folder's CA bundle when there is one.
    net::HttpClient::setCaBundleResolver(
        [] { return settings::applicationFile(QStringLiteral("RootCaCertsBundle.pem")); });
    // Answers of web services are bounded by "TamanoMaximoRespuestaMB" of the key (whole megabytes, up to
    // 1024); missing or out of range, the network layer's own limit holds.
    net::HttpClient::setAnswerLimitResolver([] {
        const qint64 mb =
            settings::value(QStringLiteral("TamanoMaximoRespuestaMB")).value_or(QString()).toLongLong();
        return mb > 0 && mb <= 1024 ? mb * 1024 * 1024 : qint64(0);
    });
    // Tests that run the program as a process play its keyboard from standard input.
    ui::KeyScript::installFromEnvironment(&app);
    fprincipal->show();
    const int rc = app.exec();
    destroyModules();
    return rc;
}

} // namespace kelvaro
