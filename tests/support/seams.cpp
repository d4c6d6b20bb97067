#include "support/seams.h"

#include "store/clock.h"
#include "support/modal_answerer.h"

void reset_seams()
{
    ModalAnswerer::close_all_modals();
    Clock::reset();
}
