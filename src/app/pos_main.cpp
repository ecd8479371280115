#include "core/program.h"

int main(int argc, char **argv)
{
    return kelvaro::pos(argc, argv);
}
