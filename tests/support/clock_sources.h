#pragma once

// Replacements for the store's clock; Clock::reset() brings the real one back.
// Moments are written "yyyy-MM-dd HH:mm:ss".

// The clock stands still at `moment`.
void freeze_clock(const char* moment);

// The clock starts at `start` and moves on by one second at every reading.
void tick_clock(const char* start);
