// Leaving out the OpenGL integration at start-up, unless the user chose one.
#include "app/gl_integration.h"

#include <QTest>

class TestGlIntegration : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { qunsetenv("QT_XCB_GL_INTEGRATION"); }

    void the_users_choice_stays_data()
    {
        QTest::addColumn<bool>("set");
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<QByteArray>("expected");
#ifdef Q_OS_LINUX
        QTest::newRow("nothing chosen") << false << QByteArray() << QByteArray("none");
#else
        QTest::newRow("nothing chosen") << false << QByteArray() << QByteArray();
#endif
        QTest::newRow("GLX chosen") << true << QByteArray("xcb_glx") << QByteArray("xcb_glx");
        QTest::newRow("EGL chosen") << true << QByteArray("xcb_egl") << QByteArray("xcb_egl");
#ifndef Q_OS_WIN
        // Windows has no empty variables: setting one to "" removes it.
        QTest::newRow("set but empty") << true << QByteArray() << QByteArray();
#endif
    }

    void the_users_choice_stays()
    {
        QFETCH(bool, set);
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, expected);
        qunsetenv("QT_XCB_GL_INTEGRATION");
        if (set)
            qputenv("QT_XCB_GL_INTEGRATION", chosen);
        leave_out_unused_gl_integration();
        QCOMPARE(qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"), set || !expected.isEmpty());
        QCOMPARE(qgetenv("QT_XCB_GL_INTEGRATION"), expected);
    }
};

QTEST_GUILESS_MAIN(TestGlIntegration)
#include "test_gl_integration.moc"
