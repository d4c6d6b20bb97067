#pragma once

// The program draws nothing with OpenGL, yet on X11 Qt loads its GLX
// integration for every program by default, which costs a noticeable part of
// the start-up and of the memory. Before the application object exists, this
// tells Qt to leave it out on Linux, unless the user has chosen an
// integration through QT_XCB_GL_INTEGRATION.
void leave_out_unused_gl_integration();
