// The matches of a search as a text view shows them: copied once from the results into marks of
// the view's own, painted over the text from there.
#pragma once

#include <QRect>

#include <cstdint>
#include <span>
#include <vector>

#include "editor/model/text_buffer.h"
#include "editor/model/text_marks.h"
#include "engine/result_store.h"

class QPainter;

namespace qm {

class CTextViewLogic;

// The spans of the hits whose lines still read in the buffer as the search found them.
std::vector<TextMark> MarksOfHits(const HitLines& hits, const CTextBuffer& buffer);

// Each mark of the line in the match colour, drawn with XOR so that the text stays readable.
void DrawMatchMarks(QPainter& painter, CTextViewLogic& logic, const QRect& textRect, int32_t line,
                    std::span<const TextMark> marks);

}  // namespace qm
