#pragma once

#include "pages/Pages.h"

#include <QApplication>
#include <QStringList>
#include <QTest>

using namespace etikora;

// The navigation requests a page of the footnote or information window may
// make, with what is handed to the desktop.
void addNavigationRows();

// A small page head standing in for Head.html.
Page sampleHead();

// The text of a PDF file as pdftotext gives it; empty when it cannot.
QString pdfText(const QString &path);
