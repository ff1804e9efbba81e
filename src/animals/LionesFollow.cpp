#include "animals/LionesFollow.h"

// The companion's fight comes with its following; until then there is no one to send.
void LionesFollow::Enemyreference() {}
