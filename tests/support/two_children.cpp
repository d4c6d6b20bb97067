#include "support/two_children.h"

#include "support/gestures.h"

#include <QTabWidget>

const QByteArray TWO_CHILDREN = R"([{"id":"a","name":"安安","gender":"男"},{"id":"b","name":"贝贝","gender":"女"}])";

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
