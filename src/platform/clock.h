// The clock that every timing reads.
#pragma once

// Restarts the clock at the given reading.
void Sys_InitTime(double start_seconds);

// Seconds of run time; never runs backwards.
double Sys_Seconds();

// Gives the processor away for about that long. A signal may end it early.
void Sys_Sleep(double seconds = 0.001);
