// The keyboard poll, the program's only event pump: it must run once per frame
// so the window stays responsive. Main thread.
#pragma once

struct InputState {
    bool escape = false;
};

class Input {
public:
    // Drains SDL's event queue; reports whether an Escape key-down (repeats included) was among the events.
    // Everything else is discarded, including the request to close the window.
    InputState poll();
};
