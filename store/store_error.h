#pragma once

#include <QString>

#include <stdexcept>

// The one failure the store reports: a description in Chinese, naming the
// file, fit to be shown to the user as it is.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString& description);

    const QString& description() const { return description_; }

private:
    QString description_;
};
