#include "support/seams.h"

#include "file_menu/printer_presence.h"
#include "file_menu/remembered_folders.h"
#include "store/clock.h"
#include "support/modal_answerer.h"

void reset_seams()
{
    ModalAnswerer::close_all_modals();
    Clock::reset();
    PrinterPresence::pretend(std::nullopt);
    RememberedFolders::forget_all();
}
