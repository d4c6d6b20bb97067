#include "app/display_scaling.h"

#include <QGuiApplication>

void DisplayScaling::prepare()
{
    // Icons and pixmaps come at the device pixel ratio, whoever set the scale.
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    if (chosen_by_user())
        return;
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    // 150 % stays 1.5: rounded to 2 the window would no longer fit a laptop's
    // screen, rounded to 1 the text would be small.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

bool DisplayScaling::chosen_by_user()
{
    for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                             "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR_ROUNDING_POLICY"}) {
        if (qEnvironmentVariableIsSet(name))
            return true;
    }
    return false;
}

QFont DisplayScaling::same_at_every_scale(QFont font)
{
#ifdef Q_OS_WIN
    // Qt on Windows draws text through GDI at 100 % and through DirectWrite
    // above it, and GDI rounds every line to whole pixels: at 100 % the window
    // would not be the others' reduced copy. Asking for vertical hinting keeps
    // DirectWrite at every scale.
    font.setHintingPreference(QFont::PreferVerticalHinting);
#endif
    return font;
}
