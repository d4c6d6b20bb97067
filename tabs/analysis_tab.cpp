// The analysis tab: one measure of one child charted over all examinations.
#include "app/main_window.h"

#include "child_list/child_list_model.h"

#include "chart/chart_widget.h"
#include "store/record_schema.h"
#include "store/store_error.h"
#include "tabs/child_selector_card.h"
#include "compute/decimal_number.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using Measure = RecordSchema::Field;

const QString NO_DATA_TEXT = QStringLiteral("暂无数据，请先录入检查记录");

const QString TIPS = QStringLiteral("1. 保持正确的读写姿势，眼睛与书本距离约33厘米\n"
                                    "2. 每用眼40-50分钟，休息10分钟，远眺绿色植物\n"
                                    "3. 保证充足的户外活动时间，每天至少2小时\n"
                                    "4. 控制电子产品使用时间，每次不超过20分钟\n"
                                    "5. 保证充足的睡眠，小学生每天10小时，初中生9小时\n"
                                    "6. 定期进行视力检查，建议每3-6个月检查一次\n"
                                    "7. 均衡饮食，多吃富含维生素A的食物\n"
                                    "8. 如已近视，请遵医嘱配戴合适的眼镜或角膜塑形镜");

// The charted fields of a record, in their buttons' order; a measure is
// named by its field's key.
const Measure* find_measure(const QString& analysis_type)
{
    for (const Measure& measure : RecordSchema::fields()) {
        if (!measure.trend.isEmpty() && measure.key == analysis_type)
            return &measure;
    }
    return nullptr;
}

// A missing, empty, unreadable or infinite value is a gap in the line.
std::optional<double> chart_value(const Record& record, const std::string& key)
{
    const std::optional<QString> text = record.text(key);
    if (!text || text->isEmpty())
        return std::nullopt;
    const std::optional<double> value = parse_decimal(*text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

// Date followed by time, as UTF-8 so that comparing bytes compares code points.
std::string date_time_key(const Record& record)
{
    return (record.date_text() + record.time_text()).toStdString();
}

QWidget* card(const QString& sheet)
{
    auto* widget = new QWidget;
    widget->setStyleSheet(sheet);
    return widget;
}

QLabel* card_title(const QString& text)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    return label;
}

} // namespace

void MainWindow::init_analysis_tab()
{
    auto* page_layout = new QVBoxLayout(analysis_tab);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    page_layout->addWidget(scroll);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setSpacing(15);
    layout->setContentsMargins(20, 20, 20, 20);

    add_child_selector_card(layout, analysis_child_combo, child_model);

    QWidget* analysis_card =
        card(QStringLiteral("QWidget { background-color: white; border-radius: 10px; padding: 20px; }"));
    auto* analysis_layout = new QVBoxLayout(analysis_card);
    analysis_layout->addWidget(card_title(QStringLiteral("数据分析")));
    auto* buttons = new QHBoxLayout;
    for (const Measure& measure : RecordSchema::fields()) {
        if (measure.trend.isEmpty())
            continue;
        auto* button = new QPushButton(measure.trend);
        button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; padding: 8px 16px; "
                                             "border-radius: 4px; }")
                                  .arg(measure.trend_colour));
        const QString type = measure.key;
        connect(button, &QPushButton::clicked, this, [this, type]() { load_analysis(type); });
        buttons->addWidget(button);
    }
    buttons->addStretch();
    analysis_layout->addLayout(buttons);
    chart_widget = new ChartWidget;
    analysis_layout->addWidget(chart_widget);
    analysis_label = new QLabel(NO_DATA_TEXT);
    analysis_label->setStyleSheet(QStringLiteral("color: #999; padding: 20px;"));
    analysis_label->setAlignment(Qt::AlignCenter);
    analysis_label->setTextFormat(Qt::PlainText);
    analysis_layout->addWidget(analysis_label);
    layout->addWidget(analysis_card);

    QWidget* tips_card = card(QStringLiteral("QWidget { background-color: white; border-radius: 10px; }"));
    auto* tips_layout = new QVBoxLayout(tips_card);
    tips_layout->addWidget(card_title(QStringLiteral("健康建议")));
    auto* tips = new QLabel(TIPS);
    tips->setTextFormat(Qt::PlainText);
    tips->setWordWrap(true);
    tips->setStyleSheet(QStringLiteral("color: #666; line-height: 1.8; padding: 15px; background-color: #f8f9fa; "
                                       "border-left: 4px solid #4A90E2; border-radius: 0 8px 8px 0;"));
    tips_layout->addWidget(tips);
    layout->addWidget(tips_card);

    scroll->setWidget(content);

    connect(analysis_child_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this]() { load_analysis(QStringLiteral("naked")); });
}

void MainWindow::load_analysis(const QString& analysis_type)
{
    const auto show_no_data = [this]() {
        analysis_label->setText(NO_DATA_TEXT);
        chart_widget->setData({}, {}, {}, QString());
    };
    const Measure* measure = find_measure(analysis_type);
    if (analysis_child_combo->count() == 0 || !measure) {
        show_no_data();
        return;
    }
    std::vector<Record> records;
    const auto read_records = [&records](const std::optional<Child>& child) {
        if (child)
            records = RecordManager::get_records(child->id());
    };
    const auto failed = [this, &show_no_data](const StoreError& error) {
        show_no_data();
        show_error(error.description());
    };
    if (!with_selected_child(analysis_child_combo, read_records, failed))
        return;
    if (records.empty()) {
        show_no_data();
        return;
    }

    // Not ExamOrder, which the growth report, the PDF and the CSV share, nor
    // the store's date reader: this tab has always charted by date and time
    // joined as text, and its labels and "最近检查"/"最早检查" keep that order,
    // so here an unreadable date sorts among the others by its characters
    // (" 2024-02-03" before "2015-01-01") and an empty one comes first.
    std::vector<std::pair<std::string, const Record*>> ordered;
    ordered.reserve(records.size());
    for (const Record& record : records)
        ordered.emplace_back(date_time_key(record), &record);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    QStringList labels;
    std::vector<std::optional<double>> right_data;
    std::vector<std::optional<double>> left_data;
    const std::string right_key = (measure->key + RecordSchema::RIGHT_SUFFIX).toStdString();
    const std::string left_key = (measure->key + RecordSchema::LEFT_SUFFIX).toStdString();
    for (const auto& entry : ordered) {
        labels.append(entry.second->date_text());
        right_data.push_back(chart_value(*entry.second, right_key));
        left_data.push_back(chart_value(*entry.second, left_key));
    }
    chart_widget->setData(labels, right_data, left_data, measure->trend + QStringLiteral("变化趋势"));

    const auto shown_date = [](const Record& record) { return record.text_or("date", QStringLiteral("-")); };
    if (ordered.size() == 1) {
        analysis_label->setText(QStringLiteral("共有 1 条检查记录\n检查日期: ") + shown_date(*ordered.front().second));
    } else {
        analysis_label->setText(QStringLiteral("共有 %1 条检查记录\n最近检查: %2\n最早检查: %3")
                                    .arg(ordered.size())
                                    .arg(shown_date(*ordered.back().second), shown_date(*ordered.front().second)));
    }
}
