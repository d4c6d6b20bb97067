#pragma once

// Shows the wait cursor while it lives: a long report or a large backup takes
// a moment, and the window must not look frozen meanwhile.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
