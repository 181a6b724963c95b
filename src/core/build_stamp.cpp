// The time and date of the build, in a file of their own so that every reader sees the same.
#include "core/build_stamp.h"

const char* COM_BuildStamp()
{
    return __TIME__ " " __DATE__;
}
