// The services and tables every run starts before the first scene, one step at a time in their fixed order.
#pragma once

namespace qv {

/// Steps 0 to kStartUpSteps - 1; the logo scene runs one per wait, then picks the next scene.
inline constexpr int kStartUpSteps = 8;

/// Runs start-up step `step`: 0 the login and the cloud database, 1 the games service's sign-in, 3 audio,
/// 4 the bonus service, 6 the tables, 7 the effects; 2 and 5 are empty.
void RunStartUpStep(int step);
/// Every step at once, then the language tables as the title loads them: a start straight into the
/// market (headless runs, tests, benchmarks).
void RunStartUpSteps();

}  // namespace qv
