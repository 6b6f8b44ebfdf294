// SPDX-License-Identifier: AGPL-3.0-or-later
// The main of a widget test: a throw-away user (HOME, XDG folders,
// settings), no session bus (so no file manager is started), then the
// application and the Qt Test class.
#pragma once

#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QTest>

#define FOLVARA_UI_TEST_MAIN(TestClass)                                                                                \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        TestEnvironment environment;                                                                                   \
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/folvara-test-bus");                                \
        QApplication application(argc, argv);                                                                          \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
