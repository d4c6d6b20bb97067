#include "window_scene.h"

#include "app/main_window.h"

#include <QApplication>
#include <QEvent>
#include <QTabWidget>

WindowScene::WindowScene(int children, int records_per_child, int tab)
    : data_(children, records_per_child)
{
    data_.activate();
    window_ = std::make_unique<MainWindow>();
    window_->tabs->setCurrentIndex(tab);
    window_->show();
    settle();
}

WindowScene::~WindowScene() = default;

void WindowScene::settle()
{
    delete_replaced();
    QApplication::processEvents();
    delete_replaced();
}

void WindowScene::delete_replaced()
{
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
