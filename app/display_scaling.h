#pragma once

#include <QFont>

// How the window follows the screen's scale (125 %, 150 %, 200 % …): all of
// it grows as one, text sized in points and in pixels alike, and pictures are
// drawn at the screen's own resolution. Runs before the application object.
class DisplayScaling {
public:
    static void prepare();

    // True when the user set one of Qt's own scaling variables: then those
    // decide, and the program adds nothing of its own.
    static bool chosen_by_user();

    // The program's font with the same line heights at every scale.
    static QFont same_at_every_scale(QFont font);
};
