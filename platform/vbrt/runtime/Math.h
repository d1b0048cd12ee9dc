// Rnd and Randomize with VB's own generator, so a seeded sequence is the one VB gives
// (the first Rnd of a fresh run is 0.7055475; Rnd(-1) is 0.224007).
#pragma once

namespace vb {

float Rnd();
// number < 0: restart the sequence from that number; 0: the last value again; > 0: the next.
float Rnd(float number);
// Seeds from the clock's Timer, or from the number given.
void Randomize();
void Randomize(double seed);

}  // namespace vb
