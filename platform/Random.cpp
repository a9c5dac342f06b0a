// RandomUpTo: a uniform integer in 0..max, seeded from the clock at start-up. Tests can replace
// the generator with a fixed sequence (SetRandomSequence) or a fixed seed (SeedRandom).

#include <chrono>
#include <random>
#include <vector>

#include "Kit.h"

namespace {

std::mt19937_64& Generator() {
  static std::mt19937_64 generator(
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  return generator;
}

std::vector<int> Sequence;  // scripted values, used in turn and repeated, when not empty
std::size_t SequenceNext = 0;

}  // namespace

void SeedRandom(std::uint64_t seed) {
  Generator().seed(seed);
  Sequence.clear();
}

void SetRandomSequence(std::vector<int> values) {
  Sequence = std::move(values);
  SequenceNext = 0;
}

int RandomUpTo(int max) {
  if (!Sequence.empty()) {
    const int value = Sequence[SequenceNext];
    SequenceNext = (SequenceNext + 1) % Sequence.size();
    return value;
  }
  if (max <= 0) return 0;
  std::uniform_int_distribution<int> distribution(0, max);
  return distribution(Generator());
}
