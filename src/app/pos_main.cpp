#include "app/assembly.h"
#include "platform/data/connection.h"
#include "platform/process/termination.h"

int main(int argc, char **argv)
{
    // A shutdown or a closed session ends the till as leaving it does.
    kelvaro::process::endOnTerminationSignals();
    const int rc = kelvaro::pos(argc, argv);
    kelvaro::data::endClientLibrary();
    return rc;
}
