/*
 * Tests the folder-drop way of sending an electronic invoice: the invoice text is written as a
 * file in the application folder and then copied into the folder named by a setting. SetUp seeds
 * the demo invoice row 7001 with consolidation 55 over two delivery notes and points that setting
 * at a "proveedor" subfolder that does not exist yet. Each test either builds the text directly
 * with FolderDrop or goes through Dispatch with the invoice's current state read from the
 * database. The tests check the text against a golden file, that only a whole copy in the target
 * folder counts as a delivery, that a file that could not be written is not sent, and how file
 * names are formed.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "einvoice/dispatch.h"
#include "einvoice/folder_drop.h"
#include "printing/invoice_print_data.h"
#include "support/einvoice_fixture.h"

using namespace kelvaro;

namespace {

// Setting key under which SetUp stores the provider folder path in `target`; Dispatch finds the
// destination through it.
const QString Ubicacion = QStringLiteral("UBICACION DEL ARCHIVO DE TEXTO PARA FACTURA ELECTRONICA");

class FolderDropTest : public test::EinvoiceFixture
{
protected:
    void SetUp() override
    {
        EinvoiceFixture::SetUp();
        insertDemoInvoice();
        // Two delivery notes gathered by the invoice, one of them consumed; no order.
        sql(QStringLiteral(
            "UPDATE FACTURAS SET FACT_CONSOLIDA = 55, FACT_REMISION = 'RM000001', "
            "FACT_PEDIDO = 'PV000009', FACT_DESPACHO = 'CALLE 10 # 5-20' WHERE FACT_ID = 7001"));
        sql(QStringLiteral(
            "INSERT INTO REMISIONES_VENTA (REVT_ID, PREF_PRE, REVT_NUMERO) VALUES (801, 'RM', '000045')"));
        sql(QStringLiteral(
            "INSERT INTO REMISIONES_VENTA (REVT_ID, PREF_PRE, REVT_NUMERO) VALUES (802, 'RM', '000046')"));
        // Both consolidation items have origin type 32 and point by REVT_ID at the notes inserted
        // above; they differ only in COFA_CANTCR, 3 against 0.
        sql(QStringLiteral("INSERT INTO CONSOLIDADO_FALTANTES (COFA_ID, COFA_ITEM, COFA_TIPOORI, COFA_IDORI, "
                           "COFA_CANTCR) VALUES (55, 1, 32, 801, 3)"));
        sql(QStringLiteral("INSERT INTO CONSOLIDADO_FALTANTES (COFA_ID, COFA_ITEM, COFA_TIPOORI, COFA_IDORI, "
                           "COFA_CANTCR) VALUES (55, 2, 32, 802, 0)"));
        provider(QStringLiteral("SI"));
        // Only a path is stored here, and no directory is made, so the first run of the delivery
        // test finds no folder and fails its copy.
        target = appFolder() + QStringLiteral("/proveedor");
        setting(QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"), Ubicacion, target);
    }

    // Loads the invoice's print rows with blank articles skipped; the golden test and run() both
    // use it, so the direct text and the dispatched file come from the same rows.
    printing::PrintData rows()
    {
        printing::InvoiceRowsQuery q;
        q.skipBlankArticles = true;
        return *printing::loadInvoicePrintData(*modulo->Kelvaro, InvoiceId, false, QString(), false, q);
    }

    void run()
    {
        // The state is read again on every call, so a later run sees the FACT_CUFE that an earlier
        // run recorded; the third run of the delivery test writes nothing because of this.
        const auto state = einvoice::readInvoiceState(*modulo->Kelvaro, InvoiceId);
        const printing::PrintData filas = rows();
        einvoice::DispatchContext c;
        c.db = modulo->Kelvaro;
        c.id_factura = InvoiceId;
        // The context keeps only a pointer to `filas`, which stays alive until the end of run(),
        // after Dispatch has finished.
        c.filas = &filas;
        c.carpeta_aplicacion = appFolder();
        einvoice::Dispatch(std::move(c)).run(*state);
    }

    static QByteArray golden()
    {
        QFile f(QStringLiteral(KELVARO_SOURCE_DIR "/tests/einvoice/golden/FV123.txt"));
        // An unreadable golden file gives empty bytes; the tests assert it is not empty first, so
        // a missing file fails instead of matching an empty text.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString target;
};

TEST_F(FolderDropTest, TheFileIsTheGoldenOne)
{
    const printing::PrintData filas = rows();
    // Converted with toLatin1 so the bytes compare one for one with the golden file.
    const QByteArray text =
        einvoice::FolderDrop(*modulo->Kelvaro, InvoiceId, filas, appFolder()).text().toLatin1();
    ASSERT_FALSE(golden().isEmpty());
    EXPECT_EQ(text, golden()) << text.toStdString();
}

TEST_F(FolderDropTest, OnlyAWholeCopyInTheProvidersFolderIsADelivery)
{
    const QString local = appFolder() + QStringLiteral("/FV123.txt");
    // The provider's folder is missing: nothing delivered, the invoice stays unsent, its file waits.
    run();
    // The copy fails, so exactly one message naming the local file is reported.
    EXPECT_EQ(tomarMensajes(), QStringList{QStringLiteral("Error copiando archivo ") + local});
    EXPECT_TRUE(invoice(QStringLiteral("FACT_CUFE")).toString().isEmpty());
    EXPECT_TRUE(QFile::exists(local));
    EXPECT_EQ(blockFlag(), QStringLiteral("N")) << "the folder drop never locks the point";

    // With the folder in place the next opening delivers it whole and records the file as sent.
    ASSERT_TRUE(QDir().mkpath(target));
    run();
    EXPECT_EQ(tomarMensajes(), QStringList());
    QFile delivered(target + QStringLiteral("/FV123.txt"));
    ASSERT_TRUE(delivered.open(QIODevice::ReadOnly));
    EXPECT_EQ(delivered.readAll(), golden());
    // After a successful copy the local file is removed.
    EXPECT_FALSE(QFile::exists(local));
    // The file name stands in FACT_CUFE once the file is delivered, and that value is what marks
    // the invoice as sent.
    EXPECT_EQ(invoice(QStringLiteral("FACT_CUFE")).toString(), QStringLiteral("FV123.txt"));
    // Nothing but the file itself was left in the provider's folder (no temporary copies).
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("FV123.txt")});

    // Sent once, the invoice is not written again.
    QFile::remove(target + QStringLiteral("/FV123.txt"));
    run();
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/FV123.txt")));
}

TEST_F(FolderDropTest, AFileThatCouldNotBeWrittenIsNotSent)
{
    // Something else holds the file's name in the application folder.
    ASSERT_TRUE(QDir().mkpath(appFolder() + QStringLiteral("/FV123.txt")));
    ASSERT_TRUE(QDir().mkpath(target));
    run();
    EXPECT_EQ(tomarMensajes(), QStringList{QStringLiteral("No se encontró el archivo a enviar.")});
    EXPECT_TRUE(QDir(target).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(invoice(QStringLiteral("FACT_CUFE")).toString().isEmpty());
    QFile log(appFolder() + QStringLiteral("/ERRORES.TXT"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString line = QString::fromUtf8(log.readAll()).trimmed();
    // The log line carries CAJERO1 as a comma-delimited field and ends with the failing step and
    // the file name.
    EXPECT_TRUE(line.contains(QStringLiteral(",CAJERO1,"))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QStringLiteral("creando archivo FV123.txt"))) << line.toStdString();
}

TEST_F(FolderDropTest, FileNames)
{
    struct Case
    {
        const char *prefijo;
        const char *numero;
        const char *name;
    } cases[] = {{"FV", "00000123", "FV123.txt"}, {"F E", "000123", "F-E123.txt"}, {"FE", "0", "FE0.txt"}};
    for (const Case &c : cases)
        EXPECT_EQ(einvoice::FolderDrop::fileName(QLatin1String(c.prefijo), QLatin1String(c.numero)),
                  QLatin1String(c.name));
}

} // namespace
