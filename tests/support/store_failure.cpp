#include "support/store_failure.h"

#include "store/store_error.h"

QString failure_of(const std::function<void()>& run)
{
    try {
        run();
    } catch (const StoreError& error) {
        return error.description();
    }
    return QStringLiteral("(no error)");
}
