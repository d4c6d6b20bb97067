#include "app/gl_integration.h"

#include <QByteArray>
#include <QtGlobal>

void leave_out_unused_gl_integration()
{
#ifdef Q_OS_LINUX
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", QByteArrayLiteral("none"));
#endif
}
