#pragma once

// What every list window does when it is created: the grids' incremental search takes the time-out of
// the user's settings (Tfdm::duracion_busqueda). The time-out is process-wide, as the setting is one.
void applyListSearchTimeout();
