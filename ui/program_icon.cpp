#include "ui/program_icon.h"

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void init_program_icon_resource()
{
    Q_INIT_RESOURCE(program_icon);
}

QIcon program_icon()
{
    // The resource sits in a static library, so it is registered by hand.
    init_program_icon_resource();
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/kelvaro-%1.png").arg(size), QSize(size, size));
    return icon;
}
