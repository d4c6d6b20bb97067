#pragma once

#include "dialogs/stored_texts.h"
#include "store/child_manager.h"

#include <QDialog>

#include <optional>
#include <string>

class QComboBox;
class QDateEdit;
class QLineEdit;

// The form for a new child or for changing one. It stores nothing: the caller
// reads `child_data` once the dialog was accepted.
class AddChildDialog : public QDialog {
    Q_OBJECT

public:
    explicit AddChildDialog(QWidget* parent = nullptr, std::optional<Child> child = std::nullopt);

    // name, gender, birthday, note; set only by a successful save.
    std::optional<Child> child_data;

    QLineEdit* name_input = nullptr;
    QComboBox* gender_combo = nullptr;
    QDateEdit* birthday_input = nullptr;
    QLineEdit* note_input = nullptr;

    void save();

private:
    void init_ui();
    void fill_from_child();
    std::string kept_or_shown(const std::string& key, const QString& shown_now) const;

    const std::optional<Child> child;
    StoredTexts filled_from_child;
};
