/*
 * Ties each document type number to the id field of the area data module that holds that document,
 * so the numbering's taken-number check knows where to leave the id it found. Each registration
 * stores a closure over the global module pointer itself, not its value at registration time. A
 * module created or destroyed after registrar_entregas runs is therefore seen when the check runs.
 */
#include "accounting/hand_overs.h"

#include "accounting/tfdmcar.h"
#include "accounting/tfdmcja.h"
#include "accounting/tfdmcxp.h"
#include "accounting/tfdmfact.h"
#include "accounting/tfdmimport.h"
#include "accounting/tfdminv.h"
#include "core/hand_over.h"

namespace kelvaro::accounting {

namespace {

// The field of whichever module the global pointer names when the check runs; none without the module.
template<class Modulo>
core::CampoEntrega campo(Modulo *&modulo, QString Modulo::*f)
{
    // Captures the pointer variable by reference, so each call reads whatever the global holds at
    // that moment and yields nullptr while it is null.
    return [&modulo, f]() -> QString * { return modulo ? &(modulo->*f) : nullptr; };
}

// Registers the same field under every type in the list. With {21, 31}, types 21 and 31 both
// resolve to Tfdmfact::id_documento.
void registre(std::initializer_list<int> tidos, const core::CampoEntrega &c)
{
    for (int tido : tidos)
        core::registrar_entrega(tido, c);
}

} // namespace

void registrar_entregas()
{
    // Each type appears in one call only, so every type gets exactly one field.
    registre({11}, campo(fdmInv, &TfdmInv::id_entrada));
    registre({12}, campo(fdmInv, &TfdmInv::id_salida));
    registre({13}, campo(fdmInv, &TfdmInv::id_traslado));
    registre({14}, campo(fdmInv, &TfdmInv::id_ajuste));
    registre({15}, campo(fdmInv, &TfdmInv::id_ensamble));
    registre({16}, campo(fdmInv, &TfdmInv::id_desensamble));
    registre({17}, campo(fdmInv, &TfdmInv::id_reserva));
    registre({18}, campo(fdmInv, &TfdmInv::id_orden));
    registre({27}, campo(fdmInv, &TfdmInv::id_planprod));
    // Purchase and sale documents of one kind share their field.
    registre({21, 31}, campo(fdmfact, &Tfdmfact::id_documento));
    registre({22, 32}, campo(fdmfact, &Tfdmfact::id_remision));
    registre({23, 34}, campo(fdmfact, &Tfdmfact::id_pedido));
    registre({24, 33}, campo(fdmfact, &Tfdmfact::id_devolucion));
    registre({25, 35}, campo(fdmfact, &Tfdmfact::id_cotizacion));
    registre({40}, campo(fdmfact, &Tfdmfact::id_pendiente));
    registre({48}, campo(fdmfact, &Tfdmfact::id_credito));
    registre({41}, campo(fdmcar, &Tfdmcar::id_notadebito));
    registre({42}, campo(fdmcar, &Tfdmcar::id_notacredito));
    registre({43}, campo(fdmcar, &Tfdmcar::id_aplicacion));
    registre({45}, campo(fdmcja, &Tfdmcja::id_anticipo));
    registre({55}, campo(fdmcja, &Tfdmcja::id_anticipoprov));
    // Types 54 and 62 both use the cash module's id_egreso.
    registre({54, 62}, campo(fdmcja, &Tfdmcja::id_egreso));
    registre({61}, campo(fdmcja, &Tfdmcja::id_recibo));
    registre({65}, campo(fdmcja, &Tfdmcja::id_reciprov));
    registre({66}, campo(fdmcja, &Tfdmcja::id_traslado));
    registre({67}, campo(fdmcja, &Tfdmcja::id_arqueo));
    registre({51}, campo(fdmcxp, &Tfdmcxp::id_notadebito));
    registre({52}, campo(fdmcxp, &Tfdmcxp::id_notacredito));
    registre({53}, campo(fdmcxp, &Tfdmcxp::id_aplicacion));
    registre({56}, campo(fdmcxp, &Tfdmcxp::id_ordenserv));
    registre({158}, campo(fdmcxp, &Tfdmcxp::id_creditocxp));
    // Types 132 and 137 both use the import module's id_factpro, matching the posting table, where
    // type 132 leaves its errors under type 137.
    registre({132, 137}, campo(fdmimport, &Tfdmimport::id_factpro));
}

} // namespace kelvaro::accounting
