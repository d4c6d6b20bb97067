#include "support/window_reading.h"

#include "app/main_window.h"
#include "chart/chart_widget.h"
#include "support/widget_lookup.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <optional>

QList<QStringList> table_rows(const QTableWidget* table)
{
    QList<QStringList> rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < 5; ++column)
            cells << (table->item(row, column) ? table->item(row, column)->text() : QStringLiteral("<none>"));
        rows << cells;
    }
    return rows;
}

QWidget* children_card(const MainWindow& window, int index)
{
    QLayoutItem* item = window.children_container_layout->itemAt(index);
    return item ? item->widget() : nullptr;
}

QStringList card_texts(const MainWindow& window)
{
    QStringList texts;
    for (int i = 0; i < window.children_container_layout->count(); ++i) {
        QWidget* card = children_card(window, i);
        if (auto* only = qobject_cast<QLabel*>(card)) {
            texts << only->text();
            continue;
        }
        QStringList labels;
        for (QLabel* label : card->findChildren<QLabel*>())
            labels << label->text();
        texts << labels.join(QLatin1Char(';'));
    }
    return texts;
}

QPushButton* history_row_button(const MainWindow& window, int row, const QString& caption)
{
    return button_with_text(window.history_table->cellWidget(row, 5), caption);
}

QString analysis_shown(const MainWindow& window)
{
    QStringList pieces{window.analysis_label->text(), window.chart_widget->labels().join(QLatin1Char(',')),
                      window.chart_widget->title()};
    for (const auto* series : {&window.chart_widget->right_data(), &window.chart_widget->left_data()}) {
        QStringList values;
        for (const std::optional<double>& value : *series)
            values << (value ? QString::number(*value) : QStringLiteral("none"));
        pieces << values.join(QLatin1Char(','));
    }
    return pieces.join(QLatin1Char('|'));
}
