#include "app/assembly.h"

int main(int argc, char **argv)
{
    return kelvaro::pos(argc, argv);
}
