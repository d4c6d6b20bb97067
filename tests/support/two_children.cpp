#include "support/two_children.h"

#include "support/gestures.h"

#include <QTabWidget>

const QByteArray TWO_CHILDREN = R"([{"id":"a","name":"安安","gender":"男"},{"id":"b","name":"贝贝","gender":"女"}])";
const QByteArray TWO_OF_ONE_NAME = R"([{"id":"w1","name":"王小明","gender":"男","birthday":"2016-03-15"},)"
                                   R"({"id":"w2","name":"王小明","gender":"男","birthday":"2018-09-01"}])";
const QString FIRST_OF_ONE_NAME = QStringLiteral("王小明（2016-03-15）");
const QString SECOND_OF_ONE_NAME = QStringLiteral("王小明（2018-09-01）");

TwoChildrenWindow::TwoChildrenWindow(const QByteArray& records_a, const QByteArray& records_b, int tab)
{
    dir.write("children.json", TWO_CHILDREN);
    if (!records_a.isEmpty())
        dir.write("records_a.json", records_a);
    if (!records_b.isEmpty())
        dir.write("records_b.json", records_b);
    window = std::make_unique<MainWindow>();
    window->show();
    show_tab(window->tabs, tab);
}
