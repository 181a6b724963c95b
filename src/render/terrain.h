// Drawing the world's heightmap terrain.
#pragma once

// Does nothing for a world without one.
void Env_Draw();
