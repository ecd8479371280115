/*
 * Checks that applyListSearchTimeout copies the global module's duracion_busqueda into the data
 * grids' search timeout.
 */
#include <gtest/gtest.h>

#include "core/list_window.h"
#include "core/tfdm.h"
#include "platform/ui/data_grid.h"

TEST(ListWindow, GridsSearchWithTheUsersTimeOut)
{
    Tfdm module;
    fdm = &module;
    module.duracion_busqueda = 3500;
    applyListSearchTimeout();
    EXPECT_EQ(kelvaro::ui::DataGrid::searchTimeout(), 3500);
    fdm = nullptr;
}
