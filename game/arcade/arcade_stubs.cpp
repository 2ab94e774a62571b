// Placeholders for the arcade until it is written; each goes as its screen lands.
#include "game/screens.h"

namespace zib {

void arcade_menu() {}
void start_arcade_item() {}
void neko_invader() {}
void fishy_blox() {}
void long_cat() {}

} // namespace zib
