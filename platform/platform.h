#pragma once
// Placeholder index of the platform layer; its services arrive with the engine.
