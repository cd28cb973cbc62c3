/*
 * Turns a stored exception into one logged error line, such as "exception in event handler: bad
 * index", with a fallback text for types outside std::exception.
 */
#include "engine/reactive/Event.h"

#include <string>

namespace zob::engine::detail {

void LogHandlerException(std::string_view where, std::exception_ptr error) {
    std::string message = "exception in ";
    message += where;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message += ": ";
        message += e.what();
    } catch (...) {
        message += ": unknown exception";
    }
    Log::Error(message);
}

}  // namespace zob::engine::detail
