#include "store/data_dir.h"

QString DATA_DIR;
