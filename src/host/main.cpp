// The program entry.

#include "host/program.h"

int main(int argc, char** argv)
{
    return WinMain({argv + 1, argv + argc});
}
