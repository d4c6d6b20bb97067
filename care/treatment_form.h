#pragma once

#include "dialogs/stored_texts.h"
#include "store/treatment.h"

#include <QDate>
#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

// The form for a new treatment, for changing one, or for ending one that
// goes on. It stores nothing: the caller reads treatment() once the form was
// accepted. Its dates are checked: neither lies after `today`, and the end is
// not before the start.
class TreatmentForm : public QDialog {
    Q_OBJECT

public:
    enum class Purpose { add, edit, end };

    TreatmentForm(QWidget* parent, Purpose purpose, const QDate& today,
                  std::optional<Treatment> treatment = std::nullopt);

    // What the form holds: the treatment it was filled from with the fields
    // changed, so that members the program does not know stay.
    Treatment treatment() const;

private:
    void init_ui();
    void fill_from(const Treatment& treatment);
    void save();
    // The stored text when the field still shows what it was filled with.
    QString kept_or_shown(const std::string& key, const QString& shown_now) const;

    const Purpose purpose_;
    const QDate today_;
    const std::optional<Treatment> original_;
    StoredTexts filled_;
    QComboBox* kind_combo_ = nullptr;
    QLineEdit* detail_input_ = nullptr;
    QComboBox* eyes_combo_ = nullptr;
    QDateEdit* start_input_ = nullptr;
    QCheckBox* ended_check_ = nullptr;
    QDateEdit* end_input_ = nullptr;
    QLineEdit* note_input_ = nullptr;
};
