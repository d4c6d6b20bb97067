#include "plain_window.h"

#include "chart/chart_widget.h"
#include "ui/style_sheet.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {

const QString CARD = QStringLiteral("QWidget { background-color: white; border-radius: 10px; }");
const QString ROW_BUTTON = QStringLiteral(
    "QPushButton { background-color: %1; color: white; padding: 8px 20px; font-size: 16px; "
    "font-weight: bold; border-radius: 6px; min-width: 70px; }");

// The column every page of the window is laid out in.
QVBoxLayout* padded_column(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(15);
    layout->setContentsMargins(20, 20, 20, 20);
    return layout;
}

QString text(const Json& object, const char* key, const QString& missing = QString())
{
    return object.contains(key) ? QString::fromStdString(object[key].get<std::string>()) : missing;
}

QString pair(const Json& record, const std::string& measure)
{
    return text(record, (measure + "_right").c_str(), QStringLiteral("-")) + QStringLiteral("/")
        + text(record, (measure + "_left").c_str(), QStringLiteral("-"));
}

QLabel* label(const QString& caption, const QString& sheet)
{
    auto* label = new QLabel(caption);
    label->setStyleSheet(sheet);
    return label;
}

std::optional<double> number(const Json& record, const std::string& key)
{
    bool ok = false;
    const double value = text(record, key.c_str()).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

PlainWindow::PlainWindow(const QString& data_dir)
    : dir_(data_dir)
{
    setWindowTitle(QStringLiteral("👁️ 视力检查记录表"));
    setMinimumSize(1000, 700);
    setStyleSheet(STYLE_SHEET);
    tabs = new QTabWidget;
    tabs->addTab(home_page(), QStringLiteral("首页"));
    tabs->addTab(children_page(), QStringLiteral("孩子管理"));
    tabs->addTab(entry_page(), QStringLiteral("录入数据"));
    tabs->addTab(history_page(), QStringLiteral("历史记录"));
    tabs->addTab(analysis_page(), QStringLiteral("数据分析"));
    setCentralWidget(tabs);
}

QWidget* PlainWindow::home_page()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(20);
    layout->setContentsMargins(30, 30, 30, 30);
    auto* header = new QWidget;
    header->setStyleSheet(CARD);
    auto* header_layout = new QVBoxLayout(header);
    header_layout->addWidget(label(QStringLiteral("👁️ 视力检查分析"), QStringLiteral("font-size: 24px; font-weight: bold; color: #333;")));
    header_layout->addWidget(label(QStringLiteral("记录视力检查数据，分析视力变化趋势，获取专业健康建议"), QStringLiteral("font-size: 14px; color: #666;")));
    layout->addWidget(header);
    auto* actions = new QWidget;
    actions->setStyleSheet(CARD);
    auto* actions_layout = new QVBoxLayout(actions);
    actions_layout->addWidget(label(QStringLiteral("快速操作"), QStringLiteral("font-size: 16px; font-weight: bold; color: #333; margin-bottom: 10px;")));
    auto* row = new QHBoxLayout;
    const char* const shortcuts[][3] = {{"📝 录入数据", "#4A90E2", "#357ABD"}, {"📋 历史记录", "#5CB85C", "#4CAE4C"}, {"📊 分析报告", "#FF9800", "#F57C00"}};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(QString::fromUtf8(shortcuts[i][0]));
        button->setStyleSheet(QStringLiteral("QPushButton { padding: 12px 24px; font-size: 15px; background-color: %1; color: white; border: none; border-radius: 8px; } QPushButton:hover { background-color: %2; }").arg(QLatin1String(shortcuts[i][1]), QLatin1String(shortcuts[i][2])));
        if (i < 2) {
            row->addWidget(button);
            continue;
        }
        actions_layout->addLayout(row);
        actions_layout->addWidget(button);
    }
    layout->addWidget(actions);
    auto* latest = new QWidget;
    latest->setStyleSheet(CARD);
    auto* latest_layout = new QVBoxLayout(latest);
    latest_layout->addWidget(label(QStringLiteral("最近检查"), QStringLiteral("font-size: 16px; font-weight: bold; color: #333; margin-bottom: 10px;")));
    latest_ = label(QStringLiteral("暂无检查记录"), QStringLiteral("color: #999; padding: 20px;"));
    latest_->setAlignment(Qt::AlignCenter);
    latest_layout->addWidget(latest_);
    layout->addWidget(latest);
    layout->addStretch();
    return page;
}

QWidget* PlainWindow::children_page()
{
    auto* page = new QWidget;
    auto* layout = padded_column(page);
    auto* header = new QHBoxLayout;
    header->addWidget(label(QStringLiteral("孩子管理"), QStringLiteral("font-size: 20px; font-weight: bold;")));
    header->addStretch();
    header->addWidget(new QPushButton(QStringLiteral("+ 添加孩子")));
    layout->addLayout(header);
    cards = new QWidget;
    cards_layout_ = new QVBoxLayout(cards);
    cards_layout_->setSpacing(10);
    layout->addWidget(cards);
    layout->addStretch();
    return page;
}

QWidget* PlainWindow::selector_card(QComboBox*& combo, QWidget* extra)
{
    auto* card = new QWidget;
    card->setStyleSheet(QStringLiteral("QWidget { background-color: white; border-radius: 10px; padding: 15px; }"));
    auto* row = new QHBoxLayout(card);
    row->addWidget(new QLabel(QStringLiteral("选择孩子:")));
    combo = new QComboBox;
    combo->setMinimumWidth(200);
    row->addWidget(combo);
    row->addStretch();
    if (extra)
        row->addWidget(extra);
    return card;
}

QWidget* PlainWindow::entry_page()
{
    auto* page = new QWidget;
    auto* layout = padded_column(page);
    auto* link = new QLabel(QStringLiteral("<a href=\"#\" style=\"color: #4A90E2; text-decoration: underline;\">管理孩子</a>"));
    layout->addWidget(selector_card(entry_combo_, link));
    auto* button = new QPushButton(QStringLiteral("📝 录入新记录"));
    button->setStyleSheet(QStringLiteral("QPushButton { padding: 15px; font-size: 16px; }"));
    layout->addWidget(button);
    layout->addStretch();
    return page;
}

QWidget* PlainWindow::history_page()
{
    auto* page = new QWidget;
    auto* layout = padded_column(page);
    layout->addWidget(selector_card(history_combo_, new QPushButton(QStringLiteral("+ 添加记录"))));
    table = new QTableWidget(0, 6);
    table->setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("时间"), QStringLiteral("裸眼视力(右/左)"),
                                      QStringLiteral("球镜(右/左)"), QStringLiteral("眼轴(右/左)"), QStringLiteral("操作")});
    table->setColumnWidth(5, 200);
    table->verticalHeader()->setDefaultSectionSize(50);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(table);
    return page;
}

QWidget* PlainWindow::analysis_page()
{
    auto* page = new QWidget;
    auto* page_layout = new QVBoxLayout(page);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    page_layout->addWidget(scroll);
    auto* content = new QWidget;
    auto* layout = padded_column(content);
    layout->addWidget(selector_card(analysis_combo_, nullptr));
    auto* analysis = new QWidget;
    analysis->setStyleSheet(QStringLiteral("QWidget { background-color: white; border-radius: 10px; padding: 20px; }"));
    auto* analysis_layout = new QVBoxLayout(analysis);
    analysis_layout->addWidget(label(QStringLiteral("数据分析"), QStringLiteral("font-size: 18px; font-weight: bold;")));
    auto* buttons = new QHBoxLayout;
    const char* const measures[][2] = {{"裸眼视力", "#4A90E2"}, {"球镜(近视/远视)", "#4CAF50"}, {"散光", "#FF9800"}, {"眼轴", "#E91E63"}};
    for (const auto& measure : measures) {
        auto* button = new QPushButton(QString::fromUtf8(measure[0]));
        button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; padding: 8px 16px; border-radius: 4px; }").arg(QLatin1String(measure[1])));
        buttons->addWidget(button);
    }
    buttons->addStretch();
    analysis_layout->addLayout(buttons);
    chart_ = new ChartWidget;
    analysis_layout->addWidget(chart_);
    analysis_text_ = label(QStringLiteral("暂无数据，请先录入检查记录"), QStringLiteral("color: #999; padding: 20px;"));
    analysis_text_->setAlignment(Qt::AlignCenter);
    analysis_layout->addWidget(analysis_text_);
    layout->addWidget(analysis);
    auto* tips = new QWidget;
    tips->setStyleSheet(CARD);
    auto* tips_layout = new QVBoxLayout(tips);
    tips_layout->addWidget(label(QStringLiteral("健康建议"), QStringLiteral("font-size: 18px; font-weight: bold;")));
    auto* tips_text = label(QStringLiteral("1. 保持正确的读写姿势，眼睛与书本距离约33厘米\n2. 每用眼40-50分钟，休息10分钟，远眺绿色植物\n"
                                           "3. 保证充足的户外活动时间，每天至少2小时\n4. 控制电子产品使用时间，每次不超过20分钟\n"
                                           "5. 保证充足的睡眠，小学生每天10小时，初中生9小时\n6. 定期进行视力检查，建议每3-6个月检查一次\n"
                                           "7. 均衡饮食，多吃富含维生素A的食物\n8. 如已近视，请遵医嘱配戴合适的眼镜或角膜塑形镜"),
                            QStringLiteral("color: #666; line-height: 1.8; padding: 15px; background-color: #f8f9fa; border-left: 4px solid #4A90E2; border-radius: 0 8px 8px 0;"));
    tips_text->setWordWrap(true);
    tips_layout->addWidget(tips_text);
    layout->addWidget(tips);
    scroll->setWidget(content);
    return page;
}

Json PlainWindow::read(const QString& name) const
{
    const QString path = QDir(dir_).filePath(name);
    return QFile::exists(path) ? BenchData::parse_file(path) : Json::array();
}

void PlainWindow::write(const QString& name, const Json& value) const
{
    const std::string bytes = value.dump(2);
    QSaveFile file(QDir(dir_).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) || !file.commit())
        throw std::runtime_error("cannot write " + name.toStdString());
}

QString PlainWindow::records_name(const Json& child)
{
    return QStringLiteral("records_") + text(child, "id") + QStringLiteral(".json");
}

void PlainWindow::refresh()
{
    const Json children = read(QStringLiteral("children.json"));
    std::vector<Json> records;
    for (const Json& child : children)
        records.push_back(read(records_name(child)));
    fill_cards(children);
    for (QComboBox* combo : {entry_combo_, history_combo_, analysis_combo_}) {
        combo->blockSignals(true);
        combo->clear();
        for (const Json& child : children)
            combo->addItem(text(child, "name"));
        combo->blockSignals(false);
    }
    fill_table(records.empty() ? Json::array() : records.front());
    fill_chart(records.empty() ? Json::array() : records.front(), "naked");
    fill_latest(children, records);
}

void PlainWindow::show_history(int child)
{
    const Json children = read(QStringLiteral("children.json"));
    history_combo_->blockSignals(true);
    history_combo_->setCurrentIndex(child);
    history_combo_->blockSignals(false);
    fill_table(read(records_name(children[static_cast<std::size_t>(child)])));
}

void PlainWindow::show_analysis(int child, const std::string& measure)
{
    const Json children = read(QStringLiteral("children.json"));
    fill_chart(read(records_name(children[static_cast<std::size_t>(child)])), measure);
}

void PlainWindow::add_record(int child, const Json& fields)
{
    const Json children = read(QStringLiteral("children.json"));
    const QString name = records_name(children[static_cast<std::size_t>(child)]);
    Json records = read(name);
    Json record = fields;
    record["id"] = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
    records.insert(records.begin(), record);
    write(name, records);
    std::vector<Json> all;
    for (const Json& each : children)
        all.push_back(read(records_name(each)));
    fill_table(all[static_cast<std::size_t>(child)]);
    fill_latest(children, all);
}

void PlainWindow::add_child(const Json& child)
{
    Json children = read(QStringLiteral("children.json"));
    children.push_back(child);
    write(QStringLiteral("children.json"), children);
    refresh();
}

void PlainWindow::fill_cards(const Json& children)
{
    while (QLayoutItem* item = cards_layout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Json& child : children) {
        auto* card = new QWidget;
        card->setStyleSheet(QStringLiteral("QWidget { background-color: white; border-radius: 10px; border: 1px solid #e0e0e0; }"));
        auto* layout = new QHBoxLayout(card);
        layout->setContentsMargins(15, 15, 15, 15);
        auto* texts = new QVBoxLayout;
        texts->addWidget(label(text(child, "name"), QStringLiteral("font-size: 18px; font-weight: bold;")));
        texts->addWidget(label(text(child, "gender") + QStringLiteral(" | ") + text(child, "birthday"), QStringLiteral("color: #666; font-size: 13px;")));
        layout->addLayout(texts);
        layout->addStretch();
        auto* edit = new QPushButton(QStringLiteral("编辑"));
        edit->setStyleSheet(QStringLiteral("QPushButton { background-color: #e8f4ff; color: #4A90E2; }"));
        edit->setProperty("class", QStringLiteral("small"));
        auto* remove = new QPushButton(QStringLiteral("删除"));
        remove->setStyleSheet(QStringLiteral("QPushButton { background-color: #ffe8e8; color: #e74c3c; }"));
        remove->setProperty("class", QStringLiteral("small"));
        const QString id = text(child, "id");
        connect(edit, &QPushButton::clicked, this, [id]() { Q_UNUSED(id) });
        connect(remove, &QPushButton::clicked, this, [id]() { Q_UNUSED(id) });
        layout->addWidget(edit);
        layout->addWidget(remove);
        cards_layout_->addWidget(card);
    }
}

void PlainWindow::fill_table(const Json& records)
{
    table->setRowCount(0);
    table->setRowCount(static_cast<int>(records.size()));
    for (int row = 0; row < table->rowCount(); ++row) {
        const Json& record = records[static_cast<std::size_t>(row)];
        table->setItem(row, 0, new QTableWidgetItem(text(record, "date")));
        table->setItem(row, 1, new QTableWidgetItem(text(record, "time")));
        table->setItem(row, 2, new QTableWidgetItem(pair(record, "naked")));
        table->setItem(row, 3, new QTableWidgetItem(pair(record, "sphere")));
        table->setItem(row, 4, new QTableWidgetItem(pair(record, "axl")));
        auto* edit = new QPushButton(QStringLiteral("编辑"));
        edit->setMinimumSize(70, 36);
        edit->setStyleSheet(ROW_BUTTON.arg(QStringLiteral("#4A90E2")));
        auto* remove = new QPushButton(QStringLiteral("删除"));
        remove->setMinimumSize(70, 36);
        remove->setStyleSheet(ROW_BUTTON.arg(QStringLiteral("#e74c3c")));
        const Json copy = record;
        connect(edit, &QPushButton::clicked, this, [copy]() { Q_UNUSED(copy) });
        const QString id = text(record, "id");
        connect(remove, &QPushButton::clicked, this, [id]() { Q_UNUSED(id) });
        auto* cell = new QWidget;
        auto* layout = new QHBoxLayout(cell);
        layout->setContentsMargins(5, 5, 5, 5);
        layout->setSpacing(10);
        layout->addWidget(edit);
        layout->addWidget(remove);
        table->setCellWidget(row, 5, cell);
    }
}

void PlainWindow::fill_chart(const Json& records, const std::string& measure)
{
    std::vector<const Json*> ordered;
    for (const Json& record : records)
        ordered.push_back(&record);
    std::stable_sort(ordered.begin(), ordered.end(), [](const Json* a, const Json* b) {
        return text(*a, "date") + text(*a, "time") < text(*b, "date") + text(*b, "time");
    });
    QStringList labels;
    std::vector<std::optional<double>> right;
    std::vector<std::optional<double>> left;
    for (const Json* record : ordered) {
        labels.append(text(*record, "date"));
        right.push_back(number(*record, measure + "_right"));
        left.push_back(number(*record, measure + "_left"));
    }
    chart_->setData(labels, right, left, QStringLiteral("裸眼视力变化趋势"));
    if (ordered.empty())
        analysis_text_->setText(QStringLiteral("暂无数据，请先录入检查记录"));
    else
        analysis_text_->setText(QStringLiteral("共有 %1 条检查记录\n最近检查: %2\n最早检查: %3")
                                    .arg(ordered.size())
                                    .arg(text(*ordered.back(), "date"), text(*ordered.front(), "date")));
}

void PlainWindow::fill_latest(const Json& children, const std::vector<Json>& records)
{
    const Json* latest = nullptr;
    QString name;
    for (std::size_t i = 0; i < records.size(); ++i) {
        for (const Json& record : records[i]) {
            if (!latest || text(record, "date") > text(*latest, "date")) {
                latest = &record;
                name = text(children[i], "name");
            }
        }
    }
    if (!latest) {
        latest_->setText(QStringLiteral("暂无检查记录"));
        return;
    }
    latest_->setText(QStringLiteral("日期: %1    孩子: %2\n裸眼视力: 右%3 / 左%4\n球镜: 右%5 / 左%6")
                         .arg(text(*latest, "date", QStringLiteral("-")), name,
                              text(*latest, "naked_right", QStringLiteral("-")), text(*latest, "naked_left", QStringLiteral("-")),
                              text(*latest, "sphere_right", QStringLiteral("-")), text(*latest, "sphere_left", QStringLiteral("-"))));
    latest_->setStyleSheet(QStringLiteral("padding: 15px; color: #333;"));
}
