// The suites. Each starts an engine of its own, measures, and prints its rows of the table.
#pragma once

void MeasureInterpreter();
void MeasureServer();
void MeasureTimedemo();
void MeasureParticles();
void MeasureEntities();
void MeasureMixer();
void MeasureDedicated();
void MeasureAllocations();
