/*
 * Exercises the posting review in two layers. The first layer runs the pure line rules
 * (revise_linea, aplique_base, aplique_porcentaje, sugiera_db_cr, revise_cuadre) on plain
 * LineaContable values. The second runs the Tfcontabiliza window on the ReviewFixture database.
 * Each window test seeds a sale or a pending proposal, sets the hand-over fields on the module
 * before building the window, then drives keys, typed cells and the save button and reads back the
 * shown messages and database rows. Local lines use items below 100001 and NIIF lines items from
 * 100001, which is how the balance check and the window tell the books apart.
 */
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

#include "accounting/posting_review.h"
#include "accounting/tfcontabiliza.h"
#include "platform/data/transaction.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "review_fixture.h"

using kelvaro::Money;
using kelvaro::ui::Messages;
using kelvaro::ui::Modal;
namespace accounting = kelvaro::accounting;

namespace {

// ---- The rules of a line, without a window ------------------------------------------------------------

TEST(PostingReviewRules, EachRefusalOfALine)
{
    using accounting::ExigenciasCuenta;
    using accounting::LineaContable;
    // The default requirements ask for nothing extra, so against them only the amount rule can
    // refuse a line.
    const ExigenciasCuenta normal{};
    // Each of these three turns on a single requirement, so every refusal below traces to one
    // flag.
    ExigenciasCuenta retencion;
    retencion.retencion = true;
    ExigenciasCuenta tercero;
    tercero.tercero = true;
    ExigenciasCuenta centro;
    centro.centro = true;
    // Builds a line from Latin-1 text. Each amount goes through Money::parse and is dereferenced,
    // so every literal passed here must parse. Omitted arguments give an empty third party,
    // project and centre and a zero base and percentage.
    const auto linea = [](const char *cuenta, const char *debito, const char *tercero = "",
                          const char *base = "0", const char *porc = "0", const char *proyecto = "",
                          const char *centro = "") {
        LineaContable l;
        l.cuenta = QString::fromLatin1(cuenta);
        l.debitos = *Money::parse(QString::fromLatin1(debito));
        l.tercero = QString::fromLatin1(tercero);
        l.base = *Money::parse(QString::fromLatin1(base));
        l.porc = *Money::parse(QString::fromLatin1(porc));
        l.proyecto = QString::fromLatin1(proyecto);
        l.centro = QString::fromLatin1(centro);
        return l;
    };
    // Each case pairs a line with the account's requirements, or nullopt when the chart lacks the
    // account, and the exact message expected. An empty message means the line passes: an empty
    // line passes, and so does a zero line whose account is unknown. A withholding line missing
    // both the NIT and other data is refused for the NIT first.
    struct Caso
    {
        const char *nombre;
        LineaContable linea;
        std::optional<ExigenciasCuenta> cuenta;
        const char *mensaje;
    } casos[] = {
        {"an amount without account", linea("", "10"), std::nullopt,
         "Debe indicar una cuenta para el movimiento."},
        {"an empty line is no refusal", linea("", "0"), std::nullopt, ""},
        {"an account the chart lacks is not checked", linea("999999", "0"), std::nullopt, ""},
        {"withholding without NIT", linea("135515", "10", "", "1000", "2.5"), retencion,
         "Debe indicar un NIT para el movimiento."},
        {"withholding without base", linea("135515", "10", "900123", "0", "2.5"), retencion,
         "Debe indicar una base para el movimiento."},
        {"withholding without percentage", linea("135515", "10", "900123", "1000", "0"), retencion,
         "Debe indicar un porcentaje para el movimiento."},
        {"third party required", linea("130505", "10"), tercero, "Debe indicar un NIT para el movimiento."},
        {"centre required", linea("413505", "10", "", "0", "0", "COME", ""), centro,
         "Debe indicar un Proyecto-Centro para el movimiento."},
        {"no amount", linea("110505", "0"), normal,
         "Debe indicar un valor débito o crédito para la cuenta 110505 o eliminar el registro completo."},
        {"complete", linea("413505", "10", "", "0", "0", "COME", "PV01"), centro, ""},
    };
    // The case name is streamed into any failure so a mismatch names the rule that broke. fromUtf8
    // is needed because the no-amount message carries an accented letter.
    for (const Caso &c : casos)
        EXPECT_EQ(accounting::revise_linea(c.linea, c.cuenta), QString::fromUtf8(c.mensaje)) << c.nombre;
}

// Worked numbers: a base of 1,000,000 at the account's 2.5 % gives 25,000 on the debit, and the
// same base negated gives 25,000 on the credit. A base of 50,000, under the 100,000 minimum, gets
// neither the percentage nor an amount.
TEST(PostingReviewRules, BaseTimesPercentageAndTheBalancingSuggestion)
{
    // basemin and porc are the account's values; aplique_base copies the percentage into the line
    // here because the line's 1,000,000 base is over the minimum.
    accounting::ExigenciasCuenta cuenta;
    cuenta.basemin = Money::fromInt(100000);
    cuenta.porc = *Money::parse(QStringLiteral("2.5"));
    accounting::LineaContable l;
    l.base = Money::fromInt(1000000);
    accounting::aplique_base(l, cuenta);
    EXPECT_EQ(l.porc, *Money::parse(QStringLiteral("2.5")));
    EXPECT_EQ(l.debitos, Money::fromInt(25000));
    EXPECT_EQ(l.creditos, Money());
    // A negative base with its percentage already there goes to the credit.
    l.base = Money::fromInt(-1000000);
    // The line keeps the 2.5 % from the first call, so this call only re-derives the amount. The
    // sign of the base picks the side, and the earlier 25,000 debit is cleared to zero.
    accounting::aplique_base(l, cuenta);
    EXPECT_EQ(l.debitos, Money());
    EXPECT_EQ(l.creditos, Money::fromInt(25000));
    // Below the account's minimum the percentage is not taken, and nothing is computed.
    accounting::LineaContable pequena;
    pequena.base = Money::fromInt(50000);
    accounting::aplique_base(pequena, cuenta);
    EXPECT_EQ(pequena.porc, Money());
    EXPECT_EQ(pequena.debitos, Money());
    // Half a cent rounds away from zero: 333.33 x 1.5 % = 4.99995.
    accounting::LineaContable redondeo;
    redondeo.base = *Money::parse(QStringLiteral("333.33"));
    redondeo.porc = *Money::parse(QStringLiteral("1.5"));
    // aplique_porcentaje works from the line's own base and percentage without any account: 333.33
    // × 1.5 / 100 = 4.99995, which must come out as 5.00.
    accounting::aplique_porcentaje(redondeo);
    EXPECT_EQ(redondeo.debitos, *Money::parse(QStringLiteral("5.00")));

    // sugiera_db_cr takes the total debits and credits. With 3,000 against 1,500 the new line must
    // credit the 1,500 difference, and with 1,000 against 1,500 it must debit 500, leaving the
    // other side zero in both cases.
    EXPECT_EQ(accounting::sugiera_db_cr(Money::fromInt(3000), Money::fromInt(1500)),
              std::make_pair(Money(), Money::fromInt(1500)));
    EXPECT_EQ(accounting::sugiera_db_cr(Money::fromInt(1000), Money::fromInt(1500)),
              std::make_pair(Money::fromInt(500), Money()));
}

// revise_cuadre returns nothing when both books balance. Otherwise it returns a result carrying
// the message and a niif flag that names the book at fault.
TEST(PostingReviewRules, BothBooksMustBalance)
{
    // Items 1 and 2 fall in the local book, and 100001 and 100002 in the NIIF book.
    const auto l = [](int item, int db, int cr) {
        accounting::LineaContable x;
        x.item = item;
        x.debitos = Money::fromInt(db);
        x.creditos = Money::fromInt(cr);
        return x;
    };
    // Each book is 100 against 100, so there is no refusal.
    EXPECT_FALSE(
        accounting::revise_cuadre({l(1, 100, 0), l(2, 0, 100), l(100001, 100, 0), l(100002, 0, 100)}));
    // The local credits of 90 fall short of the 100 debits while the NIIF book balances, so the
    // plain message comes back with niif false.
    const auto local =
        accounting::revise_cuadre({l(1, 100, 0), l(2, 0, 90), l(100001, 100, 0), l(100002, 0, 100)});
    ASSERT_TRUE(local);
    EXPECT_EQ(local->mensaje, QStringLiteral("No puede grabar un comprobante descuadrado"));
    EXPECT_FALSE(local->niif);
    // This mirrors the local case: the NIIF book is 10 short, so the NIIF message comes back with
    // niif true.
    const auto niif =
        accounting::revise_cuadre({l(1, 100, 0), l(2, 0, 100), l(100001, 100, 0), l(100002, 0, 90)});
    ASSERT_TRUE(niif);
    EXPECT_EQ(niif->mensaje, QStringLiteral("No puede grabar un comprobante NIIF descuadrado"));
    EXPECT_TRUE(niif->niif);
}

// ---- The window -------------------------------------------------------------------------------------------

class PostingReview : public ReviewFixture
{
protected:
    // The review window of invoice `id`, as a caller creates it.
    std::unique_ptr<Tfcontabiliza> ventana(qint64 id, bool revisar = true)
    {
        // The window reads these module fields while it is constructed, so they must be set before
        // make_unique. The first window test shows the type and id are zeroed afterwards, which is
        // why every window sets them again. Type 31 matches the ENCO_TIPOREF the queries filter
        // on.
        modulo->revisar_contabilizacion = revisar;
        modulo->tipo_contabilizacion = 31;
        modulo->id_contabilizacion = id;
        return std::make_unique<Tfcontabiliza>();
    }
    // Counts the vouchers stored for document id under reference type 31. A successful save leaves
    // exactly one.
    qint64 comprobantes(qint64 id)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 31 AND "
                                    "ENCO_IDREF = %1")
                         .arg(id))
            .toLongLong();
    }
};

TEST_F(PostingReview, OpensOnTheLocalBookWithNamesAndTheHandOverCleared)
{
    // The queries in later tests read this seeding as proposal 7 (CNTB_ID) for document 50
    // (ENCO_IDREF).
    venta(7, 50);
    auto w = ventana(50);
    EXPECT_TRUE(w->mostrar_ventana);
    EXPECT_EQ(modulo->tipo_contabilizacion, 0);
    EXPECT_EQ(modulo->id_contabilizacion, 0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Contabilización"));
    EXPECT_EQ(w->ETipocomp->text(), QStringLiteral("CG"));
    EXPECT_EQ(w->ENumero->text(), QStringLiteral("000001"));
    EXPECT_EQ(w->EConcepto->text(), QStringLiteral("VENTA FV00000007"));
    EXPECT_FALSE(w->en_niif());
    EXPECT_EQ(w->PageControl1->tabText(0), QStringLiteral("Dec.2649"));
    EXPECT_EQ(w->lineas()->shownRows().size(), 2);
    EXPECT_EQ(w->lineas_niif()->shownRows().size(), 2);
    EXPECT_EQ(w->LCuenta->text(), QStringLiteral("CLIENTES"));
    EXPECT_EQ(w->LTercero->text(), QStringLiteral("DISTRIBUIDORA ANDINA"));
    // Footer columns 9 and 10 hold the debit and credit totals, equal at 100,000.00 for a balanced
    // sale.
    EXPECT_EQ(w->DBGrid1->footerText(9), QStringLiteral("100,000.00"));
    EXPECT_EQ(w->DBGrid1->footerText(10), QStringLiteral("100,000.00"));
}

// With review off and no local lines the window has nothing to show, but with review on it shows
// regardless. The routine, given a null parent and review off, then returns false for the same
// document.
TEST_F(PostingReview, NothingToShowWithoutLocalLinesAndWithoutReview)
{
    // The only line is item 100001, so the local book is empty while the NIIF book is not.
    pendiente(7, 50, {{100001, "130505", "100", "0", "900123"}});
    EXPECT_FALSE(ventana(50, false)->mostrar_ventana);
    EXPECT_TRUE(ventana(50, true)->mostrar_ventana) << "asked to review, it shows even so";
    modulo->revisar_contabilizacion = false;
    EXPECT_FALSE(kelvaro::accounting::revise_contabilizacion(nullptr, 31, 50))
        << "and the routine shows nothing";
}

// New lines number after the highest of each book: 2 in a local book without lines, the one after 100001 in
// a NIIF book without lines.
TEST_F(PostingReview, NewLinesTakeTheNextItemOfTheirBook)
{
    // This is an empty proposal. Setting PageControl1 to index 1 is what sends nueva_linea to the
    // NIIF book. Cancelling each new line before adding the next keeps the item count from seeing
    // the unsaved one.
    pendiente(7, 50, {});
    auto w = ventana(50);
    w->nueva_linea();
    EXPECT_EQ(w->CContadetalle->integer(QStringLiteral("CNDE_ITEM")), 2);
    w->lineas()->cancel();
    w->PageControl1->setCurrentIndex(1);
    w->nueva_linea();
    EXPECT_EQ(w->CContadetalle->integer(QStringLiteral("CNDE_ITEM")), 100002);
    w->lineas()->cancel();
    EXPECT_TRUE(w->CContadetalle->isEmpty()) << "cancelled new lines leave nothing";
}

// Worked numbers: the stored lines debit 2,500 and credit 1,000, so F5 suggests a 1,500 credit.
// That brings the credit footer to 2,500, matching the debits.
TEST_F(PostingReview, F5PutsTheDifferenceOnTheSideThatBalances)
{
    pendiente(7, 50, {{1, "130505", "2500", "0", "900123"}, {2, "110505", "0", "1000"}});
    auto w = ventana(50);
    w->nueva_linea();
    // The account must be in place before F5; the assertion halts the test if typing it fails.
    ASSERT_TRUE(teclee(w->lineas(), "CNDE_CUENTA", QStringLiteral("110505")));
    tecla(w.get(), Qt::Key_F5);
    EXPECT_EQ(w->CContadetalle->money(QStringLiteral("CNDE_CREDITOS")), m("1500"));
    EXPECT_EQ(w->CContadetalle->money(QStringLiteral("CNDE_DEBITOS")), Money());
    EXPECT_EQ(w->DBGrid1->footerText(10), QStringLiteral("2,500.00"));
    // A line that already carries an amount keeps it.
    tecla(w.get(), Qt::Key_F5);
    EXPECT_EQ(w->CContadetalle->money(QStringLiteral("CNDE_CREDITOS")), m("1500"));
}

// The window must reach the same numbers as the pure rule: a 135515 line with a 1,000,000 base
// takes 2.5 % and 25,000.
TEST_F(PostingReview, TheBaseOfAWithholdingLineGivesItsAmount)
{
    pendiente(7, 50, {});
    auto w = ventana(50);
    w->nueva_linea();
    auto *g = w->lineas();
    ASSERT_TRUE(teclee(g, "CNDE_CUENTA", QStringLiteral("135515")));
    ASSERT_TRUE(teclee(g, "CNDE_TERC", QStringLiteral("900123")));
    // The base is typed with thousands separators, so the cell must accept grouped input.
    ASSERT_TRUE(teclee(g, "CNDE_BASE", QStringLiteral("1,000,000")));
    EXPECT_EQ(w->CContadetalle->money(QStringLiteral("CNDE_PORC")), m("2.5"));
    EXPECT_EQ(w->CContadetalle->money(QStringLiteral("CNDE_DEBITOS")), m("25000"));
    EXPECT_EQ(w->CContadetalle->money(QStringLiteral("CNDE_CREDITOS")), Money());
    // A negative base moves the 25,000 to the credit and empties the debit, as aplique_base does.
    ASSERT_TRUE(teclee(g, "CNDE_BASE", QStringLiteral("-1000000")));
    EXPECT_EQ(w->CContadetalle->money(QStringLiteral("CNDE_DEBITOS")), Money());
    EXPECT_EQ(w->CContadetalle->money(QStringLiteral("CNDE_CREDITOS")), m("25000"));
    // Typing a debit clears the credit.
    ASSERT_TRUE(teclee(g, "CNDE_DEBITOS", QStringLiteral("300")));
    EXPECT_EQ(w->CContadetalle->money(QStringLiteral("CNDE_CREDITOS")), Money());
    // With NIT, base, percentage and a 300 debit present, the line meets every rule and posts.
    EXPECT_TRUE(g->post());
}

// A double quote repeats the last stored line; an empty concept takes the voucher's.
TEST_F(PostingReview, DittoAndTheHeadersDefaults)
{
    pendiente(7, 50, {});
    auto w = ventana(50);
    auto *g = w->lineas();
    w->nueva_linea();
    ASSERT_TRUE(teclee(g, "CNDE_CUENTA", QStringLiteral("130505")));
    ASSERT_TRUE(teclee(g, "CNDE_TERC", QStringLiteral("900123")));
    ASSERT_TRUE(teclee(g, "CNDE_CONC", QStringLiteral("ANTICIPO PEDIDO 12")));
    ASSERT_TRUE(teclee(g, "CNDE_REF", QStringLiteral("P12")));
    ASSERT_TRUE(teclee(g, "CNDE_DEBITOS", QStringLiteral("500")));
    // The first line must be stored so the ditto marks on the second have a line to copy from.
    ASSERT_TRUE(g->post());

    w->nueva_linea();
    ASSERT_TRUE(teclee(g, "CNDE_CUENTA", QStringLiteral("130505")));
    // A lone double quote in the third-party, concept or reference cell is replaced by that cell's
    // value on the last stored line.
    ASSERT_TRUE(teclee(g, "CNDE_TERC", QStringLiteral("\"")));
    ASSERT_TRUE(teclee(g, "CNDE_CONC", QStringLiteral("\"")));
    ASSERT_TRUE(teclee(g, "CNDE_REF", QStringLiteral("\"")));
    EXPECT_EQ(w->CContadetalle->text(QStringLiteral("CNDE_TERC")), QStringLiteral("900123"));
    EXPECT_EQ(w->CContadetalle->text(QStringLiteral("CNDE_CONC")), QStringLiteral("ANTICIPO PEDIDO 12"));
    EXPECT_EQ(w->CContadetalle->text(QStringLiteral("CNDE_REF")), QStringLiteral("P12"));
    // columna_dejada is called by hand with the index of the column being left: 4 for the concept,
    // 5 for the reference and 0 for the account. An emptied concept then takes the voucher's
    // concept.
    ASSERT_TRUE(teclee(g, "CNDE_CONC", QString()));
    w->columna_dejada(4);
    EXPECT_EQ(w->CContadetalle->text(QStringLiteral("CNDE_CONC")), QStringLiteral("VENTA FV00000007"));
    ASSERT_TRUE(teclee(g, "CNDE_REF", QString()));
    // FV000000 is the first eight characters of the FV00000007 seen in the voucher concept.
    w->columna_dejada(5);
    EXPECT_EQ(w->CContadetalle->text(QStringLiteral("CNDE_REF")), QStringLiteral("FV000000"))
        << "eight characters";
    // Leaving the account of a fixed-asset account shows the asset box.
    ASSERT_TRUE(teclee(g, "CNDE_CUENTA", QStringLiteral("152405")));
    // isHidden checks the widget's own flag, which works here because the window itself is never
    // shown in the test.
    w->columna_dejada(0);
    EXPECT_FALSE(w->GActivo->isHidden());
}

// What the window says before a line is stored, as the user meets it moving off the line.
TEST_F(PostingReview, EachRefusalStopsTheLine)
{
    // Each case builds its own window on the same empty proposal, so a refused line never carries
    // into the next case.
    pendiente(7, 50, {});
    struct Caso
    {
        const char *cuenta;
        const char *tercero;
        const char *proyecto;
        const char *centro;
        const char *debito;
        const char *mensaje;
    } casos[] = {
        {"130505", "", "", "", "10", "Debe indicar un NIT para el movimiento."},
        {"135515", "", "", "", "10", "Debe indicar un NIT para el movimiento."},
        {"135515", "900123", "", "", "10", "Debe indicar una base para el movimiento."},
        {"413505", "", "", "", "10", "Debe indicar un Proyecto-Centro para el movimiento."},
        {"110505", "", "", "", "0",
         "Debe indicar un valor débito o crédito para la cuenta 110505 o eliminar el registro completo."},
        {"", "", "", "", "10", "Debe indicar una cuenta para el movimiento."},
    };
    for (const Caso &c : casos) {
        auto w = ventana(50);
        w->nueva_linea();
        auto *g = w->lineas();
        // An empty account literal skips the typing, so the last case meets the missing-account
        // rule.
        if (*c.cuenta) {
            ASSERT_TRUE(teclee(g, "CNDE_CUENTA", QLatin1String(c.cuenta)));
        }
        if (*c.tercero) {
            ASSERT_TRUE(teclee(g, "CNDE_TERC", QLatin1String(c.tercero)));
        }
        ASSERT_TRUE(teclee(g, "CNDE_DEBITOS", QLatin1String(c.debito)));
        // The refused post shows exactly one message. The grid stays in edit mode, and the unsaved
        // line is the only record, since the proposal had none.
        EXPECT_FALSE(g->post()) << c.cuenta;
        EXPECT_EQ(tomarMensajes(), QStringList{QString::fromUtf8(c.mensaje)}) << c.cuenta;
        EXPECT_TRUE(g->editing()) << "the line stays for the user";
        EXPECT_EQ(w->CContadetalle->recordCount(), 1);
    }
}

// Typing an unknown centre code shows one message and clears both the centre and its project, so
// no half pair is left.
TEST_F(PostingReview, AnUnknownCentreIsCleared)
{
    venta(7, 50);
    auto w = ventana(50);
    auto *g = w->lineas();
    g->setCurrentRow(1);
    ASSERT_TRUE(teclee(g, "CNDE_CENTRO", QStringLiteral("XX")));
    EXPECT_EQ(tomarMensajes(), QStringList{QStringLiteral("Centro-subcentro no encontrado.")});
    EXPECT_EQ(w->CContadetalle->text(QStringLiteral("CNDE_CENTRO")), QString());
    EXPECT_EQ(w->CContadetalle->text(QStringLiteral("CNDE_PROY")), QString());
}

// Each case unbalances one book by 10 while the other balances. The failing save must switch to
// the faulty book's tab and store no voucher.
TEST_F(PostingReview, UnbalancedBooksAreNotStored)
{
    struct Caso
    {
        const char *nombre;
        std::vector<Linea> lineas;
        const char *mensaje;
        int pestana;
    } casos[] = {
        {"local",
         {{1, "110505", "100", "0"},
          {2, "413505", "0", "90", nullptr, "COME", "PV01"},
          {100001, "110505", "100", "0"},
          {100002, "413505", "0", "100", nullptr, "COME", "PV01"}},
         "No puede grabar un comprobante descuadrado",
         0},
        {"NIIF",
         {{1, "110505", "100", "0"},
          {2, "413505", "0", "100", nullptr, "COME", "PV01"},
          {100001, "110505", "100", "0"},
          {100002, "413505", "0", "90", nullptr, "COME", "PV01"}},
         "No puede grabar un comprobante NIIF descuadrado",
         1},
    };
    // Ids start at 51 and rise with each case, so each case has its own proposal and document.
    qint64 id = 50;
    for (const Caso &c : casos) {
        ++id;
        pendiente(id, id, c.lineas);
        auto w = ventana(id);
        // 1 - c.pestana opens the tab that is not at fault, so the tab switch the assertion checks
        // comes from the save.
        w->PageControl1->setCurrentIndex(1 - c.pestana);
        EXPECT_FALSE(w->BitBtn1Click()) << c.nombre;
        EXPECT_EQ(tomarMensajes(), QStringList{QLatin1String(c.mensaje)}) << c.nombre;
        EXPECT_EQ(w->PageControl1->currentIndex(), c.pestana) << c.nombre;
        EXPECT_EQ(comprobantes(id), 0) << c.nombre;
    }
}

// Without the setting, both Esc and close are refused with the same message while no voucher is
// stored.
TEST_F(PostingReview, EscapeIsRefusedUntilTheVoucherIsStored)
{
    venta(7, 50);
    auto w = ventana(50);
    tecla(w.get(), Qt::Key_Escape);
    EXPECT_EQ(tomarMensajes(),
              QStringList{QStringLiteral("Es necesario grabar el comprobante para poder cerrar")});
    EXPECT_FALSE(w->close());
    EXPECT_EQ(tomarMensajes(),
              QStringList{QStringLiteral("Es necesario grabar el comprobante para poder cerrar")});
    // A line being typed: Esc drops it, and only it.
    w->nueva_linea();
    tecla(w.get(), Qt::Key_Escape);
    EXPECT_TRUE(tomarMensajes().isEmpty());
    // Four records are the sale's two local and two NIIF lines, so Esc removed only the new line.
    EXPECT_EQ(w->CContadetalle->recordCount(), 4);

    // With this setting the window may close unsaved, but only after the user confirms losing the
    // pending changes.
    setting(QStringLiteral("CONTABILIDAD"), QStringLiteral("GENERAL"),
            QStringLiteral("PERMITIR CERRAR LA VENTANA DE CONTABILIZACION SIN GRABAR EL COMPROBANTE"),
            QStringLiteral("SI"));
    auto permitida = ventana(50);
    auto *g = permitida->lineas();
    g->setCurrentRow(1);
    // Posting a centre change leaves the window holding edits that are not yet in a voucher, which
    // is what raises the question on close.
    ASSERT_TRUE(teclee(g, "CNDE_CENTRO", QStringLiteral("MAYO")));
    ASSERT_TRUE(g->post());
    // answerButton presets the reply to the next question box. No keeps the window open, and Yes
    // closes it as rejected.
    Messages::answerButton(QMessageBox::No);
    EXPECT_FALSE(permitida->close()) << "No keeps the changes";
    EXPECT_EQ(tomarMensajes(),
              QStringList{
                  QStringLiteral("Desea salir del comprobante y perder los movimientos que no ha grabado?")});
    Messages::answerButton(QMessageBox::Yes);
    EXPECT_TRUE(permitida->close());
    // The question text was already checked above, so the record is only emptied here.
    tomarMensajes();
    EXPECT_EQ(permitida->result(), QDialog::Rejected);
    // Proposal 7 item 2 still reads PV01: the posted MAYO lived only in the window.
    EXPECT_EQ(valor(QStringLiteral(
                        "SELECT CNDE_CENTRO FROM CONTABILIZACION_DET WHERE CNTB_ID = 7 AND CNDE_ITEM = 2"))
                  .toString(),
              QStringLiteral("PV01"))
        << "nothing was stored";
}

// Without a review asked, the window saves by itself at its first activation: the corrections, the
// removal of the document's older voucher and the voucher, in one unit.
TEST_F(PostingReview, SavesByItselfAtTheFirstActivation)
{
    // Seeds an older voucher 900 for document 50 with one detail line. The self-save must remove
    // it in the same unit that writes the new voucher.
    sql(QStringLiteral(
        "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_TIPOREF, "
        "ENCO_IDREF) VALUES (900, 'CG', '0000', '000900', 31, 50)"));
    sql(QStringLiteral(
        "INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO) VALUES "
        "(900, 1, '110505', 1)"));
    venta(7, 50);
    // Review is turned off after seeding so the routine takes the path where the window saves on
    // its own.
    modulo->revisar_contabilizacion = false;
    bool vista = false;
    // Modal::answer receives the dialog the routine opens modally. It activates the window as
    // showing would, pumps events for up to five seconds until the window accepts, and returns
    // that result as the dialog's outcome.
    Modal::answer([&](QDialog *d) {
        auto *w = qobject_cast<Tfcontabiliza *>(d);
        // This uses EXPECT_NE rather than ASSERT_NE because the lambda returns a value, and
        // gtest's fatal assertions need a void function.
        EXPECT_NE(w, nullptr);
        vista = true;
        w->FormActivate(); // the window shows
        QElapsedTimer reloj;
        reloj.start();
        while (w->result() != QDialog::Accepted && reloj.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return w->result();
    });
    // The routine returns true once the window has accepted. Afterwards one voucher exists for
    // document 50, voucher 900 is gone and the proposal table is empty.
    EXPECT_TRUE(accounting::revise_contabilizacion(nullptr, 31, 50));
    EXPECT_TRUE(vista);
    EXPECT_EQ(comprobantes(50), 1);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = 900")).toInt(),
        0)
        << "the older voucher went";
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CONTABILIZACION")).toInt(), 0);
}

// A self-save stopped by a check leaves the window for the user, and never tries again by itself.
TEST_F(PostingReview, ASelfSaveStoppedByACheckWaitsForTheUser)
{
    // The local lines stand at 100 against 90, so the automatic save that activation schedules
    // must meet the balance check.
    pendiente(7, 50, {{1, "110505", "100", "0"}, {2, "413505", "0", "90", nullptr, "COME", "PV01"}});
    auto w = ventana(50, false);
    w->FormActivate();
    // FormActivate starts Timer1 instead of saving at once. The loop pumps events until the timer
    // stops, capped at five seconds.
    EXPECT_TRUE(w->Timer1->isActive());
    QElapsedTimer reloj;
    reloj.start();
    while (w->Timer1->isActive() && reloj.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(tomarMensajes(), QStringList{QStringLiteral("No puede grabar un comprobante descuadrado")});
    // After the refusal the timer stays stopped, the window is not accepted and no voucher is
    // stored.
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_NE(w->result(), QDialog::Accepted);
    EXPECT_EQ(comprobantes(50), 0);
}

// The user corrects a line and saves: the voucher carries the correction. When the database refuses the
// voucher, nothing of the save is stored: the older voucher and the proposal stay, and the window keeps
// the user's corrections for another try.
TEST_F(PostingReview, ARefusedVoucherKeepsTheOlderOneAndTheProposal)
{
    // An older voucher 900 exists again, so the test can check that a failed save does not remove
    // it.
    sql(QStringLiteral(
        "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, ENCO_TIPOREF, "
        "ENCO_IDREF) VALUES (900, 'CG', '0000', '000900', 31, 50)"));
    sql(QStringLiteral(
        "INSERT INTO COMPROBANTE_DETALLE (ENCO_CONSEC, CODE_ITEM, CUEN_COD, CODE_DEBITO) VALUES "
        "(900, 1, '110505', 1)"));
    venta(7, 50);
    auto w = ventana(50);
    auto *g = w->lineas();
    // MAYO on row 1 and a new concept on row 0 are the user's corrections, which must survive a
    // failed save.
    g->setCurrentRow(1);
    ASSERT_TRUE(teclee(g, "CNDE_CENTRO", QStringLiteral("MAYO")));
    // "1105" has sub-accounts: it takes no postings, which only the database says.
    g->setCurrentRow(0);
    ASSERT_TRUE(teclee(g, "CNDE_CONC", QStringLiteral("CORREGIDA")));
    // The stored NIIF item 100001 is rewritten to account 1105 with no third party, so the voucher
    // the window sends is refused by the database.
    sql(QStringLiteral(
        "UPDATE CONTABILIZACION_DET SET CNDE_CUENTA = '1105', CNDE_TERC = NULL WHERE CNTB_ID = 7 AND "
        "CNDE_ITEM = 100001"));
    EXPECT_FALSE(w->BitBtn1Click());
    // tomarErrores returns the errors recorded during the save: exactly one, and it must name
    // 1105.
    const auto errores = tomarErrores();
    ASSERT_EQ(errores.size(), 1u);
    EXPECT_TRUE(errores.front().message.contains(QStringLiteral("1105")))
        << errores.front().message.toStdString();
    // Voucher 900 is still present, so its removal was undone together with the rest of the save.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = 900")).toInt(),
        1);
    EXPECT_EQ(valor(QStringLiteral(
                        "SELECT CNDE_CENTRO FROM CONTABILIZACION_DET WHERE CNTB_ID = 7 AND CNDE_ITEM = 2"))
                  .toString(),
              QStringLiteral("PV01"))
        << "the proposal is as it was";
    EXPECT_NE(w->result(), QDialog::Accepted);

    // Mended (by another user, say), the same window stores the corrections.
    sql(QStringLiteral(
        "UPDATE CONTABILIZACION_DET SET CNDE_CUENTA = '130505', CNDE_TERC = '900123' WHERE CNTB_ID = 7 AND "
        "CNDE_ITEM = 100001"));
    // The same window, without reloading, now saves. The test reads the new voucher's ENCO_CONSEC
    // and checks that MAYO and CORREGIDA reached its detail.
    EXPECT_TRUE(w->BitBtn1Click());
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = 900")).toInt(),
        0);
    const qint64 consec =
        valor(
            QStringLiteral(
                "SELECT ENCO_CONSEC FROM COMPROBANTE_ENCABEZADO WHERE ENCO_TIPOREF = 31 AND ENCO_IDREF = 50"))
            .toLongLong();
    EXPECT_EQ(
        valor(QStringLiteral("SELECT CENT_COD FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = %1 AND CUEN_COD = "
                             "'413505'")
                  .arg(consec))
            .toString(),
        QStringLiteral("MAYO"));
    EXPECT_EQ(valor(QStringLiteral(
                        "SELECT CODE_CONCEPTO FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = %1 AND CUEN_COD = "
                        "'130505'")
                        .arg(consec))
                  .toString(),
              QStringLiteral("CORREGIDA"));
}

// F9: the template's lines replace those of the book in view, through the line rules.
TEST_F(PostingReview, F9LoadsTheChosenTemplate)
{
    // Template 4 is of type CG with two lines of 800. The second line carries project COME and
    // centre MAYO.
    sql(QStringLiteral(
        "INSERT INTO PLANTILLA_ENCABEZADO (PLAN_ID, TICO_COD, PRCO_PREF) VALUES (4, 'CG', '0000')"));
    sql(QStringLiteral(
        "INSERT INTO PLANTILLA_DETALLE (PLAN_ID, PLDE_ITEM, CUEN_COD, PLDE_CONCEPTO, PLDE_DEBITOS, "
        "PLDE_CREDITOS, TERC_NIT) VALUES (4, 1, '130505', 'CUOTA MENSUAL', 800, 0, '900123')"));
    sql(QStringLiteral(
        "INSERT INTO PLANTILLA_DETALLE (PLAN_ID, PLDE_ITEM, CUEN_COD, PLDE_CONCEPTO, PLDE_DEBITOS, "
        "PLDE_CREDITOS, PROY_COD, CENT_COD) VALUES (4, 2, '413505', 'CUOTA MENSUAL', 0, 800, 'COME', "
        "'MAYO')"));
    venta(7, 50);
    auto w = ventana(50);
    QString tipoBuscado;
    // The search callback records the voucher type it was asked for and hands back the choice
    // through plantilla_sel. The window then empties that field, as a later assertion shows.
    cnt->buscar_plantilla = [&](const QString &tipo) {
        tipoBuscado = tipo;
        cnt->plantilla_sel = QStringLiteral("4"); // what the user chose in the search
    };
    // The preset answers Yes to the warning that loading a template discards the typed lines.
    Messages::answerButton(QMessageBox::Yes);
    tecla(w.get(), Qt::Key_F9);
    EXPECT_EQ(tomarMensajes(),
              QStringList{QStringLiteral("Al traer la plantilla perderá los movimientos digitados "
                                         "en el comprobante, Continuar?")});
    EXPECT_EQ(tipoBuscado, QStringLiteral("CG"));
    EXPECT_TRUE(cnt->plantilla_sel.isEmpty());
    // Only the local book in view is replaced: it now has two template lines, the second with
    // centre MAYO, and the header concept becomes the template's.
    const QVector<int> filas = w->lineas()->shownRows();
    ASSERT_EQ(filas.size(), 2);
    EXPECT_EQ(w->CContadetalle->value(filas[1], w->CContadetalle->fieldIndex(QStringLiteral("CNDE_CENTRO")))
                  .toString(),
              QStringLiteral("MAYO"));
    EXPECT_EQ(w->EConcepto->text(), QStringLiteral("CUOTA MENSUAL"));
    EXPECT_EQ(w->lineas_niif()->shownRows().size(), 2) << "the NIIF book is untouched";
    // The loaded lines balance at 800 each way, so the save stores one voucher.
    EXPECT_TRUE(w->BitBtn1Click());
    EXPECT_EQ(comprobantes(50), 1);
}

// Without review, the document's unit makes the voucher itself when the review's checks let it through;
// otherwise it leaves the proposal (and an older voucher) for the window, and the unit still commits.
TEST_F(PostingReview, WithoutReviewTheVoucherIsMadeInTheDocumentsUnit)
{
    struct Caso
    {
        const char *nombre;
        std::vector<Linea> lineas;
        bool hecho;
    } casos[] = {
        {"balanced", {{1, "110505", "100", "0"}, {2, "413505", "0", "100", nullptr, "COME", "PV01"}}, true},
        {"unbalanced", {{1, "110505", "100", "0"}, {2, "413505", "0", "90", nullptr, "COME", "PV01"}}, false},
        {"refused by the database",
         {{1, "1105", "100", "0"}, {2, "413505", "0", "100", nullptr, "COME", "PV01"}},
         false},
    };
    // Ids start at 61 and rise with each case, so each case has its own older voucher, proposal
    // and audit row.
    qint64 id = 60;
    for (const Caso &c : casos) {
        ++id;
        // Adds an older voucher whose ENCO_CONSEC equals the id, numbered with the id padded to
        // six digits: 61 gives 000061.
        sql(QStringLiteral(
                "INSERT INTO COMPROBANTE_ENCABEZADO (ENCO_CONSEC, TICO_COD, PRCO_PREF, ENCO_NUMERO, "
                "ENCO_TIPOREF, ENCO_IDREF) VALUES (%1, 'CG', '0000', '%2', 31, %1)")
                .arg(id)
                .arg(QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0'))));
        pendiente(id, id, c.lineas);
        accounting::ResultadoContable r;
        r.idcnt = id;
        bool hecho = false;
        // The lambda returns true, so runUnit is expected to commit. The AUDITORIA row shows the
        // document's own write stays whether or not the voucher is made, even when the database
        // refuses it inside the unit.
        const bool unidad = kelvaro::data::runUnit(*modulo->Kelvaro, [&](kelvaro::data::Transaction &tx) {
            // What the document's own save wrote in the unit stays with it.
            modulo->Kelvaro->exec(
                QStringLiteral("INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_OPER) VALUES "
                               "(31, %1, 'I')")
                    .arg(id),
                {}, &tx);
            hecho = accounting::contabilice_sin_revision(tx, r);
            return true;
        });
        EXPECT_TRUE(unidad) << c.nombre;
        EXPECT_EQ(hecho, c.hecho) << c.nombre;
        EXPECT_EQ(
            valor(QStringLiteral("SELECT COUNT(*) FROM AUDITORIA WHERE TIDO_COD = 31 AND AUDI_IDDOC = %1")
                      .arg(id))
                .toInt(),
            1)
            << c.nombre;
        // When the voucher is made, the older voucher and the proposal are gone; otherwise both
        // remain for the window.
        EXPECT_EQ(
            valor(
                QStringLiteral("SELECT COUNT(*) FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = %1").arg(id))
                .toInt(),
            c.hecho ? 0 : 1)
            << c.nombre << ": the older voucher";
        EXPECT_EQ(
            valor(QStringLiteral("SELECT COUNT(*) FROM CONTABILIZACION WHERE CNTB_ID = %1").arg(id)).toInt(),
            c.hecho ? 0 : 1)
            << c.nombre << ": the proposal";
    }
    // Asked to review, nothing is done in the unit.
    accounting::ResultadoContable revisar;
    // The id 61 reuses the balanced case's id. With revisar set, the call must return false inside
    // the unit.
    revisar.idcnt = 61;
    revisar.revisar = true;
    kelvaro::data::runUnit(*modulo->Kelvaro, [&](kelvaro::data::Transaction &tx) {
        EXPECT_FALSE(accounting::contabilice_sin_revision(tx, revisar));
        return true;
    });
}

} // namespace
