/*
 * Tests decideSend on its own, with no database or service: each case gives whether the invoice is
 * annulled, the automatic sending setting, the numbering's authorisation, the CUFE already stored
 * and what the print rows carry, and expects one step and at most one provider block. The cases
 * show that a send needs the setting spelled exactly "SI", a found authorisation and no stored
 * CUFE (which leads to the stored representation step instead). Which block is picked depends on
 * the exact, case-sensitive provider code, on both tokens being present and, for some codes only,
 * on the contingency flag.
 */
#include <gtest/gtest.h>

#include "einvoice/dispatch.h"

using namespace kelvaro::einvoice;

namespace {

// Builds a found authorisation with the given provider code; by default both tokens are filled and
// contingency is "N", so auth("") is the plain case that the table expects to reach
// ProviderBlock::Hka.
Authorisation auth(const QString &code, bool tokens = true, const QString &contingencia = QStringLiteral("N"))
{
    Authorisation a;
    a.encontrada = true;
    a.codigo_proveedor = code;
    a.contingencia = contingencia;
    if (tokens) {
        a.token_empresa = QStringLiteral("token");
        a.token_clave = QStringLiteral("clave");
    }
    return a;
}

// Every case expects at most one block; a case that sends but finds its provider unusable expects
// Step::Send with ProviderBlock::None rather than NoSend.
TEST(SendDecision, EachInvoiceGoesToOneBlockAtMost)
{
    // The contingency flag value passed to auth in the rows at the end of the table.
    const QString S = QStringLiteral("S");
    struct Case
    {
        const char *name;
        bool anulada;
        QString envio;
        Authorisation a;
        // The CUFE already on the invoice; any non-empty value turns the step into
        // StoredRepresentation, whatever the provider.
        QString cufeGuardado;
        // What the print rows carry; the one case that fills it expects the folder-drop code to
        // pick no block, while the same code with this empty picks FolderDrop.
        QString cufeFilas;
        Step step;
        ProviderBlock block;
    } cases[] = {
        {"annulled", true, "SI", auth(""), "", "", Step::NoSend, ProviderBlock::None},
        {"automatic sending off", false, "NO", auth(""), "", "", Step::NoSend, ProviderBlock::None},
        {"automatic sending missing", false, "", auth(""), "", "", Step::NoSend, ProviderBlock::None},
        {"automatic sending in lower case", false, "si", auth(""), "", "", Step::NoSend, ProviderBlock::None},
        {"no authorisation", false, "SI", Authorisation{}, "", "", Step::Send, ProviderBlock::None},
        {"CUFE already stored", false, "SI", auth(""), "cufe", "", Step::StoredRepresentation,
         ProviderBlock::None},
        {"empty code with both tokens", false, "SI", auth(""), "", "", Step::Send, ProviderBlock::Hka},
        {"empty code without tokens", false, "SI", auth("", false), "", "", Step::Send, ProviderBlock::None},
        {"one token only", false, "SI",
         [] {
             // Only the company token is set, and the expected result is no block: both tokens are
             // required, not either one.
             Authorisation a = auth("", false);
             a.token_empresa = QStringLiteral("token");
             return a;
         }(),
         "", "", Step::Send, ProviderBlock::None},
        {"an unnamed code with tokens", false, "SI", auth("HKA"), "", "", Step::Send, ProviderBlock::Hka},
        {"codes compare exactly", false, "SI", auth("dianKelvaro"), "", "", Step::Send, ProviderBlock::Hka},
        {"folder drop", false, "SI", auth("SI"), "", "", Step::Send, ProviderBlock::FolderDrop},
        {"folder drop, print rows with a CUFE", false, "SI", auth("SI"), "", "x.txt", Step::Send,
         ProviderBlock::None},
        {"CARVAJAL sends no invoices", false, "SI", auth("CARVAJAL"), "", "", Step::Send,
         ProviderBlock::None},
        {"FACTURATECH", false, "SI", auth("FACTURATECH"), "", "", Step::Send, ProviderBlock::Facturatech},
        {"DATAICO", false, "SI", auth("DATAICO"), "", "", Step::Send, ProviderBlock::Dataico},
        {"DIANKelvaro", false, "SI", auth("DIANKelvaro"), "", "", Step::Send, ProviderBlock::DianKelvaro},
        {"PLEMSI", false, "SI", auth("PLEMSI"), "", "", Step::Send, ProviderBlock::Plemsi},
        {"DISPAPELES", false, "SI", auth("DISPAPELES"), "", "", Step::Send, ProviderBlock::Dispapeles},
        {"YABI", false, "SI", auth("YABI"), "", "", Step::Send, ProviderBlock::Yabi},
        {"FACTURA1", false, "SI", auth("FACTURA1"), "", "", Step::Send, ProviderBlock::Factura1},
        // A contingency numbering stops the library, PLEMSI, DISPAPELES and FACTURA1 only.
        {"contingency: library", false, "SI", auth("", true, S), "", "", Step::Send, ProviderBlock::None},
        {"contingency: PLEMSI", false, "SI", auth("PLEMSI", true, S), "", "", Step::Send,
         ProviderBlock::None},
        {"contingency: DISPAPELES", false, "SI", auth("DISPAPELES", true, S), "", "", Step::Send,
         ProviderBlock::None},
        {"contingency: FACTURA1", false, "SI", auth("FACTURA1", true, S), "", "", Step::Send,
         ProviderBlock::None},
        {"contingency: folder drop", false, "SI", auth("SI", true, S), "", "", Step::Send,
         ProviderBlock::FolderDrop},
        {"contingency: FACTURATECH", false, "SI", auth("FACTURATECH", true, S), "", "", Step::Send,
         ProviderBlock::Facturatech},
        {"contingency: DATAICO", false, "SI", auth("DATAICO", true, S), "", "", Step::Send,
         ProviderBlock::Dataico},
        {"contingency: DIANKelvaro", false, "SI", auth("DIANKelvaro", true, S), "", "", Step::Send,
         ProviderBlock::DianKelvaro},
        {"contingency: YABI", false, "SI", auth("YABI", true, S), "", "", Step::Send, ProviderBlock::Yabi},
    };
    // The decision depends only on these five inputs, so each case runs independently with no
    // state to reset between them.
    for (const Case &c : cases) {
        const Decision d = decideSend(c.anulada, c.envio, c.a, c.cufeGuardado, c.cufeFilas);
        // The enums are compared as int so that a mismatch prints numbers, with the case name to
        // tell which row failed.
        EXPECT_EQ(int(d.step), int(c.step)) << c.name;
        EXPECT_EQ(int(d.block), int(c.block)) << c.name;
    }
}

} // namespace
