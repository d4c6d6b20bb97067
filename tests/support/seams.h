#pragma once

// Brings every test seam back to normal after a test: closes the modal windows
// still open, drops the answers no window or box used (PlainMessageBox's
// queued ones too), and puts the real clock back.
void reset_seams();
