// Never built: the source library_graph_catches_json_outside_the_store hands
// the layering check as if it stood in a widget library.
#include "store/field_text.h"
