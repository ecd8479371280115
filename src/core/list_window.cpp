/*
 * Sets the grids' shared search time-out from the data module, when one exists.
 */
#include "core/list_window.h"

#include "core/tfdm.h"
#include "platform/ui/data_grid.h"

void applyListSearchTimeout()
{
    if (fdm)
        kelvaro::ui::DataGrid::setSearchTimeout(fdm->duracion_busqueda);
}
