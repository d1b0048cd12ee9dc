/*
 * Keeps one 24-bit generator state for the whole program, which Rnd advances and Randomize partly
 * replaces.
 */
#include "vbrt/runtime/Math.h"

#include <cstdint>
#include <cstring>

#include "vbrt/clock/Clock.h"

namespace vb {

namespace {

std::uint32_t gSeed = 0x50000;

// Dividing by 2^24 keeps the result below 1.
float Value() { return static_cast<float>(gSeed) / 16777216.0f; }

void Step() { gSeed = (gSeed * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu; }

}  // namespace

float Rnd() { return Rnd(1.0f); }

float Rnd(float number) {
  if (number < 0) {
    std::uint32_t bits;
    std::memcpy(&bits, &number, sizeof bits);
    gSeed = (bits + (bits >> 24)) & 0xFFFFFFu;
  }
  if (number != 0) Step();
  return Value();
}

void Randomize() { Randomize(Timer()); }

void Randomize(double seed) {
  std::uint64_t bits;
  std::memcpy(&bits, &seed, sizeof bits);
  auto hi = static_cast<std::uint32_t>(bits >> 32);
  std::uint32_t mixed = ((hi & 0xFFFFu) ^ (hi >> 16)) << 8;
  // The low byte of the old state survives, so the same seed can start different sequences.
  gSeed = (gSeed & 0xFFu) | (mixed & 0xFFFF00u);
}

}  // namespace vb
