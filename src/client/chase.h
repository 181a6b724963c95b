// The chase camera: views from behind the player, from above, and from the map's cameras.
#pragma once

#include "core/cvar.h"

extern cvar chase_active, firstperson;
// How far behind the player and above the eye the camera stands.
extern cvar chase_back, chase_up;

// Called in every mode, before the file system starts.
void Chase_Init();

// Moves the first-person view in r_viewdef to where the camera is.
void Chase_Update();

// The slot that it was given, from 1 on; 0 when all are taken. Slots are kept for the whole run.
int Chase_AddCameraPoint(const vec3& position);
