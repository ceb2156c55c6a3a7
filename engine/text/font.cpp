#include "engine/text/font.h"

namespace qir_tuln {

namespace {
Font main_font;
} // namespace

Font* default_font()
{
    return &main_font;
}

} // namespace qir_tuln
