// The scratch machine the in-process tests stand on keeps them on the virtual clock even when
// the developer's shell sets WINSIM_CLOCK=real, so that their pauses take no real time.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "machine/clock.h"
#include "scratch_machine.h"

TEST(ScratchMachine, RunsOnTheVirtualClockWhateverTheShellAsks) {
    setenv("WINSIM_CLOCK", "real", 1);
    winsim::machine::reset_clock(winsim::machine::Clock::Mode::Real);   // as a process started so
    ScratchMachine machine;
    EXPECT_TRUE(winsim::machine::clock().is_virtual());
    EXPECT_EQ(std::string(getenv("WINSIM_CLOCK")), "virtual") << "the programs it starts get the real clock";
    const auto before = winsim::machine::clock().now();
    winsim::machine::clock().advance(250);
    EXPECT_EQ(winsim::machine::clock().now() - before, 250u);
}
