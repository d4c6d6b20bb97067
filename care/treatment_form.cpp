#include "care/treatment_form.h"

#include "store/date_formats.h"
#include "store/stored_text.h"
#include "ui/plain_message_box.h"
#include "ui/readable_popup.h"
#include "ui/style_sheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace {

QString title_for(TreatmentForm::Purpose purpose)
{
    switch (purpose) {
    case TreatmentForm::Purpose::add:
        return QStringLiteral("添加治疗");
    case TreatmentForm::Purpose::edit:
        return QStringLiteral("编辑治疗");
    case TreatmentForm::Purpose::end:
        return QStringLiteral("结束治疗");
    }
    return QString();
}

QDateEdit* date_input(const QDate& today, const QString& name)
{
    auto* input = new QDateEdit;
    input->setObjectName(name);
    input->setCalendarPopup(true);
    input->setDisplayFormat(DATE_FORMAT);
    // The earliest Qt allows; its default, 1752, would change older dates. No
    // latest: a date typed past today is refused with a word, not clamped.
    input->setMinimumDate(QDate(100, 1, 1));
    input->setDate(today);
    return input;
}

QLineEdit* text_input(const QString& name, const QString& placeholder)
{
    auto* input = new QLineEdit;
    input->setObjectName(name);
    input->setPlaceholderText(placeholder);
    // Qt's default of 32,767 characters would cut a longer stored text.
    input->setMaxLength(std::numeric_limits<int>::max());
    return input;
}

// Chooses `text` in `combo`, adding it when a hand-edited file holds another.
void choose_text(QComboBox* combo, const QString& text)
{
    if (text.isEmpty())
        return;
    int index = combo->findText(text);
    if (index < 0) {
        combo->addItem(text);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

QString date_text(const QDate& date)
{
    return QLocale::c().toString(date, DATE_FORMAT);
}

} // namespace

TreatmentForm::TreatmentForm(QWidget* parent, Purpose purpose, const QDate& today, std::optional<Treatment> treatment)
    : QDialog(parent)
    , purpose_(purpose)
    , today_(today)
    , original_(std::move(treatment))
{
    setWindowTitle(title_for(purpose));
    setStyleSheet(STYLE_SHEET);
    setMinimumWidth(440);
    init_ui();
    if (original_)
        fill_from(*original_);
    if (purpose_ == Purpose::end) {
        ended_check_->setChecked(true);
        end_input_->setDate(std::max(today_, start_input_->date()));
        end_input_->setFocus();
    }
}

void TreatmentForm::init_ui()
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setSpacing(12);

    kind_combo_ = new QComboBox;
    kind_combo_->setObjectName(QStringLiteral("kind"));
    kind_combo_->addItems(Treatment::kinds());
    use_readable_popup(kind_combo_);
    detail_input_ = text_input(QStringLiteral("detail"), QStringLiteral("例如 0.01%、镜片名称（可选）"));
    eyes_combo_ = new QComboBox;
    eyes_combo_->setObjectName(QStringLiteral("eyes"));
    eyes_combo_->addItems(Treatment::eye_choices());
    use_readable_popup(eyes_combo_);
    start_input_ = date_input(today_, QStringLiteral("start"));
    ended_check_ = new QCheckBox(QStringLiteral("已结束"));
    ended_check_->setObjectName(QStringLiteral("ended"));
    end_input_ = date_input(today_, QStringLiteral("end"));
    end_input_->setEnabled(false);
    connect(ended_check_, &QCheckBox::toggled, end_input_, &QWidget::setEnabled);
    note_input_ = text_input(QStringLiteral("note"), QStringLiteral("备注（可选）"));

    auto* end_row = new QHBoxLayout;
    end_row->addWidget(ended_check_);
    end_row->addWidget(end_input_, 1);
    form->addRow(QStringLiteral("种类:"), kind_combo_);
    form->addRow(QStringLiteral("详情:"), detail_input_);
    form->addRow(QStringLiteral("眼别:"), eyes_combo_);
    form->addRow(QStringLiteral("开始日期:"), start_input_);
    form->addRow(QStringLiteral("结束日期:"), end_row);
    form->addRow(QStringLiteral("备注:"), note_input_);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* save_button = new QPushButton(QStringLiteral("确定"));
    auto* cancel_button = new QPushButton(QStringLiteral("取消"));
    cancel_button->setStyleSheet(QStringLiteral("QPushButton { background-color: #f0f0f0; color: #666; } "
                                                "QPushButton:hover { background-color: #e0e0e0; }"));
    connect(save_button, &QPushButton::clicked, this, &TreatmentForm::save);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(save_button);
    buttons->addWidget(cancel_button);
    layout->addLayout(buttons);
}

void TreatmentForm::fill_from(const Treatment& treatment)
{
    choose_text(kind_combo_, treatment.kind());
    detail_input_->setText(treatment.detail());
    choose_text(eyes_combo_, treatment.eyes());
    const QDate start = treatment.start_date();
    if (start.isValid())
        start_input_->setDate(start);
    const QDate end = treatment.end_date();
    ended_check_->setChecked(!treatment.ongoing());
    if (end.isValid())
        end_input_->setDate(end);
    note_input_->setText(treatment.note());
    filled_.remember("detail", detail_input_->text());
    filled_.remember("note", note_input_->text());
    filled_.remember("kind", kind_combo_->currentText());
    filled_.remember("eyes", eyes_combo_->currentText());
}

QString TreatmentForm::kept_or_shown(const std::string& key, const QString& shown_now) const
{
    return original_ ? stored_text(filled_.kept_or_shown(original_->stored(), key, shown_now)) : shown_now;
}

Treatment TreatmentForm::treatment() const
{
    Treatment made = original_.value_or(Treatment());
    made.set_kind(kept_or_shown("kind", kind_combo_->currentText()));
    made.set_detail(kept_or_shown("detail", detail_input_->text()));
    made.set_eyes(kept_or_shown("eyes", eyes_combo_->currentText()));
    made.set_start(date_text(start_input_->date()));
    made.set_end(ended_check_->isChecked() ? date_text(end_input_->date()) : QString());
    made.set_note(kept_or_shown("note", note_input_->text()));
    return made;
}

void TreatmentForm::save()
{
    const QDate start = start_input_->date();
    const bool ended = ended_check_->isChecked();
    const QDate end = end_input_->date();
    QString problem;
    if (start > today_)
        problem = QStringLiteral("开始日期 %1 晚于今天（%2），请检查。").arg(date_text(start), date_text(today_));
    else if (ended && end > today_)
        problem = QStringLiteral("结束日期 %1 晚于今天（%2），请检查。还在进行的治疗请不要勾选“已结束”。")
                      .arg(date_text(end), date_text(today_));
    else if (ended && end < start)
        problem = QStringLiteral("结束日期 %1 早于开始日期 %2，请检查。").arg(date_text(end), date_text(start));
    if (!problem.isEmpty()) {
        PlainMessageBox::warning(this, problem);
        return;
    }
    accept();
}
