#include "game/progress.h"

namespace qir_tuln::game {

int freeze_flags = 0;

void set_freeze_bits(int bits)
{
    freeze_flags |= bits;
}

void clear_freeze_bits(int bits)
{
    freeze_flags &= ~bits;
}

void set_freeze_flags(int value)
{
    freeze_flags = value;
}

} // namespace qir_tuln::game
