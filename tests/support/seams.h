#pragma once

// Brings every test seam back to normal after a test: closes the modal windows
// still open, drops the answers no window or box used (PlainMessageBox's
// queued ones too), puts the real clock and the system's printer list back,
// and forgets the remembered folders. (What every test executable sets once,
// as its application starts, is in application_seams.cpp.)
void reset_seams();
