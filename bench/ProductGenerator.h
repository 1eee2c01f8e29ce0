#pragma once

#include <QByteArray>

// A product file of a chosen size, made up for measuring: groups of three to
// nine questions whose texts, lists, footnotes, document links and remarks
// are as long as the questionnaire template's. About a quarter of the
// questions already carry an answer. The same size always gives the same
// bytes.
//
// Two questions stand at fixed places in the middle group: the first has a
// 20-line text, the second a 200-line text; both are answered TAK and have a
// remark, so that their pages carry every part an item page can have.
struct GeneratedProduct
{
    QByteArray bytes;
    int questions = 0;
    int groups = 0;
    int middleGroup = 0; // holds the two fixed questions at positions 0 and 1
};

GeneratedProduct generateProduct(int questionCount);
