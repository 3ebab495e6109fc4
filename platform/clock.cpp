#include "platform/clock.h"

#include "platform/backend.h"
#include "platform/pacing.h"

int32_t clock_seconds() {
    return static_cast<int32_t>(backend().calendar_seconds());
}

void clock_sleep(uint32_t seconds) {
    backend().spend_us(static_cast<int64_t>(seconds) * 1000000);
}

CalendarDate clock_date() {
    return backend().calendar_date();
}
