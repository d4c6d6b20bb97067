#include "window_scene.h"

#include "plain_window.h"
#include "until_painted.h"

#include "app/main_window.h"

#include <QTabWidget>

#include <stdexcept>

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

WindowScene::~WindowScene() = default;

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
