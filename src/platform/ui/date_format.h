#pragma once

namespace kelvaro::ui {

// Every date field of the process shows and reads its date as yyyy/mm/dd, whatever the machine's
// locale: set once for the application, not field by field. Safe to call more than once.
void installDateFormat();

} // namespace kelvaro::ui
