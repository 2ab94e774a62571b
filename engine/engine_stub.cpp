// Placeholder until the engine is written.
#include "engine/engine.h"
