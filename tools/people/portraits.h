// The portrait sheet of the message box: busts of 80 x 96, four to a row, painted from shapes.
#pragma once

#include "tools/people/grid.h"

namespace qir_tuln::people {

// Frames 0 (empty), 1 unknown, 2 king, 3 hero, 4 Evonag, 5 Hans, 6 Helgor, 7 guard, 8 girl, 9 boy,
// 10 Nisemono.
Grid portrait_sheet();

} // namespace qir_tuln::people
