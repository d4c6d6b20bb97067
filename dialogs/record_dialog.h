#pragma once

#include "dialogs/stored_texts.h"
#include "store/record_manager.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QString>
#include <QTime>

#include <cstddef>
#include <initializer_list>
#include <optional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLayout;
class QLineEdit;
class QTabWidget;
class QTextEdit;
class QTimeEdit;
class QWidget;

// The form for one examination record of one child. Unlike the child dialog
// it stores the record itself; accepted means stored.
class RecordDialog : public QDialog {
    Q_OBJECT

public:
    // `record_row` is the edited record's place in the child's records as
    // read, which tells it from other records that share its id.
    RecordDialog(QWidget* parent, const QString& child_id, std::optional<Record> record = std::nullopt,
                 std::size_t record_row = 0);

    void save();

    const QString child_id;
    const std::optional<Record> record;
    const std::size_t record_row;

    QTabWidget* record_tabs = nullptr;
    QDateEdit* date_input = nullptr;
    QTimeEdit* time_input = nullptr;
    QLineEdit* location_input = nullptr;
    QLineEdit* doctor_input = nullptr;
    QComboBox* correction_combo = nullptr;
    QLineEdit* naked_right = nullptr;
    QLineEdit* naked_left = nullptr;
    QLineEdit* corrected_right = nullptr;
    QLineEdit* corrected_left = nullptr;
    QLineEdit* sphere_right = nullptr;
    QLineEdit* sphere_left = nullptr;
    QLineEdit* cylinder_right = nullptr;
    QLineEdit* cylinder_left = nullptr;
    QLineEdit* axis_right = nullptr;
    QLineEdit* axis_left = nullptr;
    QLineEdit* iop_right = nullptr;
    QLineEdit* iop_left = nullptr;
    QLineEdit* pd_input = nullptr;
    QLineEdit* axl_right = nullptr;
    QLineEdit* axl_left = nullptr;
    QLineEdit* k1_right = nullptr;
    QLineEdit* k1_left = nullptr;
    QLineEdit* k2_right = nullptr;
    QLineEdit* k2_left = nullptr;
    QLineEdit* delta_k_right = nullptr;
    QLineEdit* delta_k_left = nullptr;
    QLineEdit* wtw_right = nullptr;
    QLineEdit* wtw_left = nullptr;
    QLineEdit* pd_bio_right = nullptr;
    QLineEdit* pd_bio_left = nullptr;
    QLineEdit* cct_right = nullptr;
    QLineEdit* cct_left = nullptr;
    QLineEdit* rt_right = nullptr;
    QLineEdit* rt_left = nullptr;
    QTextEdit* notes_input = nullptr;

private:
    // One row of a right/left measurement grid: caption, the two inputs and
    // their hints, and the key the pair is stored under (+ "_right"/"_left").
    struct EyeRow {
        const char* caption;
        const char* key;
        QLineEdit* RecordDialog::*right;
        const char* right_hint;
        QLineEdit* RecordDialog::*left;
        const char* left_hint;
    };

    void init_ui();
    void load_record();
    void follow_form_order_with_tab();

    QGroupBox* build_common_group();
    QWidget* build_refraction_page();
    QWidget* build_biometry_page();
    QGroupBox* build_notes_group();
    QLayout* build_button_row();
    QGroupBox* build_eye_group(const QString& title, int header_row, std::initializer_list<EyeRow> rows);
    QLineEdit* add_text_input(const QString& key, const QString& placeholder);

    Record collected_fields() const;
    // What the field stored under `key` shows, as it would be stored.
    QString shown_text(const QString& key) const;

    // Every single-line input by the key it is stored under.
    QHash<QString, QLineEdit*> text_inputs;
    StoredTexts filled_from_record;
};
