#pragma once

#include <vector>

#include "platform/data/dberror.h"

namespace kelvaro::test {

// The rules every test runs under, whatever its folder: message boxes and dialogs are scripted, and a
// test fails on anything it did not expect: a message it never took, a question or dialog nobody
// answered, an answer it queued and nothing used, a data-layer failure that no module handled.
void installHarness();

// Data-layer failures of this test that reached no module's handler (none was installed, or the
// module was gone); taking them tells the harness they were expected.
std::vector<data::DbError> takeErrors();

} // namespace kelvaro::test
