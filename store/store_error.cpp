#include "store/store_error.h"

StoreError::StoreError(const QString& description)
    : std::runtime_error(description.toStdString())
    , description_(description)
{
}
