// The gravity step that sinks or lands the falling block, and the screen refresh after every move.
#pragma once

#include <cstdint>

namespace mechanics {

extern int16_t block_landed;  // the block froze; the game loop deals the next one
extern int16_t full_redraw;   // the next refresh rebuilds both pages

// The pit area (the pit and the layer-count box) that animation frames copy from page 1.
constexpr int16_t PIT_AREA_MIN_X = 22;
constexpr int16_t PIT_AREA_MAX_X = 517;
constexpr int16_t PIT_AREA_MIN_Y = 3;
constexpr int16_t PIT_AREA_MAX_Y = 346;

// Copies the pit area from page 1 to the same place on page 0.
void copy_pit_area_to_shown_page();

void gravity_step();
void refresh_screen();
// The deepest active layer of the first column (x, then y) holding an active cube; 0 if none.
int16_t deepest_active_layer();
void freeze_block();

void reset_gravity();

}  // namespace mechanics
