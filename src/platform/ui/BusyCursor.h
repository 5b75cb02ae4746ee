#pragma once

#include <chrono>
#include <functional>

// Shows the wait cursor while a long run goes on. The program does all its
// work in event handlers that run to their end, so no timer can fire while
// one runs: the run itself calls Check at cheap points (each item it adds,
// selects or updates), and once a quarter of a second has passed since the
// guard was made, the first Check sets the wait cursor as the application's
// override cursor. The guard puts the cursor back when it goes, however the
// run ends. A short run never changes the cursor.
//
// Guards nest: while an outer guard shows the wait cursor an inner one adds
// nothing, and once it has seen that cursor its checks cost nothing more
// (the outer guard outlives it).
class TBusyCursor {
public:
    using TClock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds Delay{250};

    TBusyCursor();
    ~TBusyCursor();

    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

    // Sets the wait cursor once the run has lasted Delay.
    void Check();

    // Whether this guard set the wait cursor.
    bool Shown() const { return FShown; }

    // How long the run has lasted, by the guards' clock.
    TClock::duration Elapsed() const { return Now() - FStart; }

    // The clock guards read, kept by the application object; empty means
    // the steady clock. A test puts in its own. Gives back the one replaced.
    using TNow = std::function<TClock::time_point()>;
    static TNow ReplaceClock(TNow Now);

private:
    // Found once per guard: Check runs for every row of a long run.
    static const TNow* InstalledClock();
    TClock::time_point Now() const;

    const TNow* FNow; // the application's clock slot, null without one
    TClock::time_point FStart;
    bool FShown = false;
    bool FCovered = false; // an outer guard's wait cursor was seen
};
