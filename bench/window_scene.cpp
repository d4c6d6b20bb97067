#include "window_scene.h"

#include "plain_window.h"
#include "until_painted.h"

#include "app/main_window.h"

#include <QApplication>
#include <QEvent>
#include <QTabWidget>

#include <stdexcept>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

WindowScene::WindowScene(Kind kind, int children, int records_per_child, int tab)
    : data_(children, records_per_child)
{
    data_.activate();
    if (kind == Kind::ours) {
        ours_ = std::make_unique<MainWindow>();
        ours_->tabs->setCurrentIndex(tab);
    } else {
        plain_ = std::make_unique<PlainWindow>(data_.path());
        plain_->refresh();
        plain_->tabs->setCurrentIndex(tab);
    }
    window().resize(1000, 700);
}

WindowScene::~WindowScene()
{
    ours_.reset();
    plain_.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
#if defined(__GLIBC__)
    malloc_trim(0); // the next scene starts on a tidy heap
#endif
}

QMainWindow& WindowScene::window()
{
    return ours_ ? static_cast<QMainWindow&>(*ours_) : static_cast<QMainWindow&>(*plain_);
}

QWidget& WindowScene::page()
{
    return *(ours_ ? ours_->tabs : plain_->tabs)->currentWidget();
}

void WindowScene::stage()
{
    data_.activate();
    if (!UntilPainted::show_alone(&window(), &page()))
        throw std::runtime_error("the window was never painted");
}
