// The sort arrow of a list header: apex up while the header's order is ascending, down while it
// is descending, whatever the style's own convention (Qt's styles point the other way).
#pragma once

class QHeaderView;

namespace qm {

void UseSortArrows(QHeaderView* header);

}  // namespace qm
