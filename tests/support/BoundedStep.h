#pragma once
#include <functional>

// A step that a fault would make wait for ever (a pipe opened by name) or
// read without end (a link to an endless device), run in a forked child of
// this test process so that the fault is told instead of holding the test
// program: the child is ended after `seconds`, and an allocation past a
// bound of memory fails it (an exception thrown there counts as not ended).
struct BoundedStep {
    bool ended = false;  // returned within the time and the memory given
    bool passed = false; // and `step` said true
};
BoundedStep RunBoundedStep(const std::function<bool()>& step, unsigned seconds = 20);
