#pragma once

#include "render/Pages.h"

#include <QApplication>
#include <QStringList>
#include <QTest>

// The navigation requests a page of the footnote or information window may
// make, with whether the view goes ahead and what is handed to the desktop.
void addNavigationRows();

// A small page head standing in for Head.html.
Page sampleHead();

// A test main for windows that hold an HTML view: the engine wants shared
// graphics contexts set before the application object exists.
#define ETIKORA_WINDOW_TEST_MAIN(TestClass)                                                        \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                \
        QApplication app(argc, argv);                                                              \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
