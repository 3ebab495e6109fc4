#include "state/key_buffer.h"

namespace state {

uint8_t key_char;
uint8_t key_scan;

}  // namespace state
