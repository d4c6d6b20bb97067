#include "app/main_window.h"

#include "app/next_check_bar.h"
#include "child_list/child_list_model.h"
#include "compute/growth.h"
#include "compute/next_check_due.h"
#include "file_menu/data_folder_actions.h"
#include "store/clock.h"
#include "ui/style_sheet.h"
#include "store/store_error.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

const QString CARD_SHEET = QStringLiteral("QWidget { background-color: white; border-radius: 10px; }");
const QString CAPTION_SHEET = QStringLiteral("font-size: 16px; font-weight: bold; color: #333; margin-bottom: 10px;");
// What the home summary shows of a record, and what the report's next check
// date rests on.
const std::vector<std::string> SUMMARY_KEYS = {"date",          "naked_right",    "naked_left",
                                               "sphere_right",  "sphere_left",    "time",
                                               "cylinder_right", "cylinder_left", "axl_right",
                                               "axl_left"};

const QString EMPTY_SUMMARY_SHEET = QStringLiteral("color: #999; padding: 20px;");

QPushButton* shortcut_button(const QString& text, const QString& colour, const QString& hover_colour)
{
    auto* button = new QPushButton(text);
    button->setStyleSheet(QStringLiteral("QPushButton { padding: 12px 24px; font-size: 15px; background-color: %1; "
                                         "color: white; border: none; border-radius: 8px; } "
                                         "QPushButton:hover { background-color: %2; }")
                              .arg(colour, hover_colour));
    return button;
}

QWidget* card_with_layout(QVBoxLayout** layout)
{
    auto* card = new QWidget;
    card->setStyleSheet(CARD_SHEET);
    *layout = new QVBoxLayout(card);
    return card;
}

QLabel* caption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(CAPTION_SHEET);
    return label;
}

} // namespace

MainWindow::MainWindow()
{
    setWindowTitle(QStringLiteral("👁️ 视力检查记录表"));
    setMinimumSize(1000, 700);
    setStyleSheet(STYLE_SHEET);
    child_model = new ChildListModel(this);
    init_ui();
    next_check_bar = new NextCheckBar;
    statusBar()->addWidget(next_check_bar, 1);
    init_view_menu();
    init_care_menu();
    init_file_menu();
    DataFolderActions::finish_interrupted_restore(this);
    load_children();
}

void MainWindow::init_ui()
{
    tabs = new QTabWidget;
    setCentralWidget(tabs);

    // Each page is built right after it is added, in tab order.
    const auto add_page = [this](QWidget*& page, const QString& caption) {
        page = new QWidget;
        tabs->addTab(page, caption);
    };
    add_page(index_tab, QStringLiteral("首页"));
    init_index_tab();
    add_page(children_tab, QStringLiteral("孩子管理"));
    init_children_tab();
    add_page(input_tab, QStringLiteral("录入数据"));
    init_input_tab();
    add_page(history_tab, QStringLiteral("历史记录"));
    init_history_tab();
    add_page(analysis_tab, QStringLiteral("数据分析"));
    init_analysis_tab();
}

void MainWindow::init_index_tab()
{
    auto* layout = new QVBoxLayout(index_tab);
    layout->setSpacing(20);
    layout->setContentsMargins(30, 30, 30, 30);

    QVBoxLayout* header_layout = nullptr;
    QWidget* header = card_with_layout(&header_layout);
    auto* title = new QLabel(QStringLiteral("👁️ 视力检查分析"));
    title->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: bold; color: #333;"));
    title->setAlignment(Qt::AlignCenter);
    auto* subtitle = new QLabel(QStringLiteral("记录视力检查数据，分析视力变化趋势，获取专业健康建议"));
    subtitle->setStyleSheet(QStringLiteral("font-size: 14px; color: #666;"));
    subtitle->setAlignment(Qt::AlignCenter);
    header_layout->addWidget(title);
    header_layout->addWidget(subtitle);
    layout->addWidget(header);

    QVBoxLayout* actions_layout = nullptr;
    QWidget* actions = card_with_layout(&actions_layout);
    actions_layout->addWidget(caption(QStringLiteral("快速操作")));
    auto* row = new QHBoxLayout;
    row->setSpacing(15);
    QPushButton* input_button = shortcut_button(QStringLiteral("📝 录入数据"), QStringLiteral("#4A90E2"),
                                                QStringLiteral("#357ABD"));
    QPushButton* history_button = shortcut_button(QStringLiteral("📋 历史记录"), QStringLiteral("#5CB85C"),
                                                  QStringLiteral("#4CAE4C"));
    QPushButton* analysis_button = shortcut_button(QStringLiteral("📊 分析报告"), QStringLiteral("#FF9800"),
                                                   QStringLiteral("#F57C00"));
    connect(input_button, &QPushButton::clicked, this, [this]() { tabs->setCurrentIndex(2); });
    connect(history_button, &QPushButton::clicked, this, [this]() { tabs->setCurrentIndex(3); });
    connect(analysis_button, &QPushButton::clicked, this, [this]() { tabs->setCurrentIndex(4); });
    row->addWidget(input_button);
    row->addWidget(history_button);
    actions_layout->addLayout(row);
    actions_layout->addWidget(analysis_button);
    layout->addWidget(actions);

    QVBoxLayout* latest_layout = nullptr;
    QWidget* latest = card_with_layout(&latest_layout);
    latest_layout->addWidget(caption(QStringLiteral("最近检查")));
    last_record_label = new QLabel(QStringLiteral("暂无检查记录"));
    last_record_label->setStyleSheet(EMPTY_SUMMARY_SHEET);
    last_record_label->setAlignment(Qt::AlignCenter);
    // Names and values are the user's own text, never markup.
    last_record_label->setTextFormat(Qt::PlainText);
    latest_layout->addWidget(last_record_label);
    layout->addWidget(latest);

    layout->addStretch();
}

void MainWindow::update_last_record()
{
    struct Entry {
        std::string date; // UTF-8, so comparing bytes compares code points
        QString child_name;
        Record record;
    };
    std::vector<Entry> entries;
    std::vector<DueCheck> due;
    const QDate today = Clock::now().date();
    try {
        for (const Child& child : ChildManager::get_children()) {
            const QString name = child.name();
            // Every file is read whole, but only what the summary and the
            // next check need is built.
            std::vector<Record> records = RecordManager::get_record_fields(child.id(), SUMMARY_KEYS);
            if (auto check = due_check(name, growth_report(child.birthday(), records, today).next_check, today))
                due.push_back(*check);
            for (Record& record : records)
                entries.push_back({record.date_text().toStdString(), name, std::move(record)});
        }
    } catch (const StoreError& error) {
        last_record_label->setText(QStringLiteral("检查记录读取失败，请检查数据文件"));
        last_record_label->setStyleSheet(QStringLiteral("color: #e74c3c; padding: 20px;"));
        next_check_bar->show_due({});
        show_error(error.description());
        return;
    }
    next_check_bar->show_due(due);

    if (entries.empty()) {
        last_record_label->setText(QStringLiteral("暂无检查记录"));
        last_record_label->setStyleSheet(EMPTY_SUMMARY_SHEET);
        return;
    }

    // The first of the greatest dates wins; the time of day plays no part.
    // The dates are compared as the texts they are, as the summary has always
    // compared them, and never read as days (stored_date): an unreadable date
    // such as "2024-2-3" stands among the others by its characters, and a
    // missing one comes after every other.
    const auto latest = std::min_element(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.date > b.date;
    });
    const Record& record = latest->record;
    const auto shown = [&record](const char* key) { return record.text_or(key, QStringLiteral("-")); };
    last_record_label->setText(QStringLiteral("日期: ") + shown("date") + QStringLiteral("    孩子: ")
                               + latest->child_name + QLatin1Char('\n') + QStringLiteral("裸眼视力: 右")
                               + shown("naked_right") + QStringLiteral(" / 左") + shown("naked_left")
                               + QLatin1Char('\n') + QStringLiteral("球镜: 右") + shown("sphere_right")
                               + QStringLiteral(" / 左") + shown("sphere_left"));
    last_record_label->setStyleSheet(QStringLiteral("padding: 15px; color: #333;"));
}

QString MainWindow::selected_child_id(const QComboBox* selector)
{
    return selector->currentData(ChildListModel::ID_ROLE).toString();
}

bool MainWindow::with_selected_child(const QComboBox* selector,
                                     const std::function<void(const std::optional<Child>&)>& use,
                                     const std::function<void(const StoreError&)>& failed)
{
    try {
        use(ChildListModel::find(ChildManager::get_children(), selected_child_id(selector)));
        return true;
    } catch (const StoreError& error) {
        if (failed)
            failed(error);
        else
            show_error(error.description());
        return false;
    }
}
