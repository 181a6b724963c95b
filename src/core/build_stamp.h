// When the program was built.
#pragma once

// Such as "09:41:07 Mar  5 2026".
const char* COM_BuildStamp();
