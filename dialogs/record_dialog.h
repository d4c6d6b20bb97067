#pragma once

#include "dialogs/stored_texts.h"
#include "store/record_manager.h"
#include "store/record_schema.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QString>
#include <QTime>

#include <cstddef>
#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QKeyEvent;
class QLayout;
class QLineEdit;
class QScrollArea;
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

    // Whether any field differs from what the form showed when it opened.
    bool changed() const;
    // 取消, Esc and closing the window: a changed form asks first whether
    // what was typed may go, and stays open unless it may.
    void reject() override;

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

protected:
    // Enter goes on to the next field, as Tab does, so that a half-filled
    // exam is never stored by a key pressed out of habit; Ctrl+Enter submits.
    void keyPressEvent(QKeyEvent* event) override;

private:
    using Field = RecordSchema::Field;

    void init_ui();
    void load_record();
    void load_field(const Field& field, const QString& key, const QString& stored);
    void follow_form_order_with_tab();
    // Points the named inputs above at the ones built from the schema.
    void bind_named_inputs();

    QGroupBox* build_common_group();
    // The rows of the schema's fields on tab `page`, group by group.
    QWidget* build_page(const QString& page);
    QLayout* build_single_row(const Field& field);
    QGroupBox* build_notes_group();
    QLayout* build_button_row();
    // A right/left grid of `fields`, any choice among them above it.
    QGroupBox* build_eye_group(const QString& title, const std::vector<Field>& fields);
    QLineEdit* add_text_input(const QString& key, const QString& placeholder);

    Record collected_fields() const;
    // What the field stored under `key` shows, as it would be stored.
    QString shown_text(const QString& key) const;

    // Every input by the key it is stored under, and the single-line ones alone.
    QHash<QString, QWidget*> inputs;
    QHash<QString, QLineEdit*> text_inputs;
    StoredTexts filled_from_record;
    QScrollArea* form_scroll = nullptr;
    // What each field showed once the form was built and filled.
    QHash<QString, QString> opened_with;
};
