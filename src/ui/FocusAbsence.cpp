/*
 * Times the span from the latest focus loss to the next regain, which clears the record.
 */
#include "ui/FocusAbsence.h"

namespace zob {

bool FocusAbsence::TooLong(bool hasFocus, double now) {
    if (!hasFocus) {
        _lostAt = now;
        return false;
    }
    if (!_lostAt) return false;
    const double away = now - *_lostAt;
    _lostAt.reset();
    return away > _limit;
}

}  // namespace zob
